// A pool of reusable objects made by an owner-supplied constructor: `get` hands one out (the most
// recently freed first), `free` gives it back; the pool never lets go of an object it made.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Error.h"

template <typename T> class ObjectPool {
  public:
    using Constructor = std::function<std::shared_ptr<T>()>;

    Constructor constructor;
    // Positions in `objects` of the free objects, in the order they became free.
    std::vector<int32_t> freeObjects;
    // Every object made, in the order of making.
    std::vector<std::shared_ptr<T>> objects;

    explicit ObjectPool(Constructor constructor, int32_t count = 0) : constructor(std::move(constructor)) {
        init(count);
    }

    void free(const std::shared_ptr<T>& object) {
        auto found = std::find(objects.begin(), objects.end(), object);
        if (found == objects.end()) throw platform::Error("Object not part of this pool: " + textOf(object));
        auto position = static_cast<int32_t>(found - objects.begin());
        if (std::find(freeObjects.begin(), freeObjects.end(), position) != freeObjects.end())
            throw platform::Error("Object already free: " + textOf(object));
        freeObjects.push_back(position);
    }

    std::shared_ptr<T> get() {
        if (freeObjects.empty()) return createObject();
        int32_t position = freeObjects.back();
        freeObjects.pop_back();
        return objects[static_cast<size_t>(position)];
    }

    std::shared_ptr<T> createObject() {
        objects.push_back(constructor());
        return objects.back();
    }

    // Forgets every object made so far and makes `count` new free ones.
    void init(int32_t count) {
        freeObjects.clear();
        objects.clear();
        // Made before its position is listed, so a constructor that fails leaves no free position
        // without an object behind it.
        for (int32_t i = 0; i < count; ++i) {
            objects.push_back(constructor());
            freeObjects.push_back(static_cast<int32_t>(objects.size()) - 1);
        }
    }

  private:
    static std::string textOf(const std::shared_ptr<T>& object) {
        if constexpr (requires(const T& t) { t.toString(); }) {
            if (object) return object->toString();
        }
        std::ostringstream text;
        text << static_cast<const void*>(object.get());
        return text.str();
    }
};
