// The one match rule by which the game asks whether an entity is of a given type.
#pragma once

#include <cstdint>

class EntityTools {
  public:
    EntityTools() = delete;

    // -1 matches everything; a test value with a non-zero index must equal the code; any other test
    // value (a pure flag set, 0 included) matches a code that shares a flag bit with it.
    static constexpr bool typeIs(int32_t a, int32_t type) {
        if (type == -1) return true;
        if ((type & 0xFFFF) != 0) return a == type;
        return (a & type) != 0;
    }

    // The match rule applied to an entity's type (any object with a `type` code).
    template <class Typed> static bool is(const Typed& entity, int32_t type) {
        return typeIs(entity.type, type);
    }
};
