// FNV-1a over values: a fingerprint of everything that decides what something draws, compared from
// frame to frame. Values of eight bytes go in as one word (each step is one-to-one in the value, so a
// change of any one value always changes the fingerprint), others byte by byte. Add scalars (and the
// geometry types below), never structs with padding.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

namespace platform {

struct Fingerprint {
    std::uint64_t value = 1469598103934665603ull;
    template <class T> void add(const T& v) {
        if constexpr (sizeof(T) == sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, &v, sizeof word);
            value ^= word;
            value *= 1099511628211ull;
        } else {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &v, sizeof(T));
            for (unsigned char b : bytes) {
                value ^= b;
                value *= 1099511628211ull;
            }
        }
    }
    void add(const Matrix& m) {
        for (double d : {m.a, m.b, m.c, m.d, m.tx, m.ty})
            add(d);
    }
    void add(const ColorTransform& c) {
        for (double d : {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier, c.redOffset,
                         c.greenOffset, c.blueOffset, c.alphaOffset})
            add(d);
    }
};

} // namespace platform
