// The match rule on entities.
#include "model/EntityTools.h"

#include "entities/Entity.h"

bool EntityTools::is(const Entity& entity, int32_t type) {
    return typeIs(entity.type, type);
}
