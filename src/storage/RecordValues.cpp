// Readers that never throw on a value of the wrong kind.
#include "storage/RecordValues.h"

#include <cmath>
#include <limits>

// Turns JSON values of unknown kind into plain values, with nullptr or an empty optional in place
// of an exception. A lookup through find yields a pointer into the record, which isTrue, asInteger
// and asNumber accept as it is, so a missing key passes through them without a check by the
// caller. Such a pointer goes stale once a key is added to the same object, because ordered_json
// keeps its members in a vector.
const RecordValues::Json* RecordValues::find(const Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

RecordValues::Json* RecordValues::find(Json& object, const std::string& key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool RecordValues::isTrue(const Json* value) {
    return value && value->is_boolean() && value->get<bool>();
}

std::string RecordValues::kindOf(const Json& value) {
    if (value.is_array()) return "an array";
    if (value.is_object()) return "a record";
    // The dump brings its own quotes and escapes, and they count towards the 40 characters, so a
    // long text ends without its closing quote.
    if (value.is_string()) return "the text " + value.dump().substr(0, 40);
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_null()) return "null";
    return "the number " + value.dump();
}

int RecordValues::truncate(double value) {
    if (std::isnan(value)) return 0;
    double cut = std::trunc(value);
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined: 3e9 gives 2147483647, -1.5 gives -1.
    if (cut <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (cut >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(cut);
}

std::optional<int> RecordValues::asInteger(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_null()) return 0;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    // Must precede the signed test, which also accepts unsigned values: 2^63 read as signed would
    // turn negative and clamp to the wrong end.
    if (value->is_number_unsigned()) {
        auto n = value->get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? std::numeric_limits<int>::max()
                   : static_cast<int>(n);
    }
    if (value->is_number_integer()) {
        auto n = value->get<std::int64_t>();
        if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        return static_cast<int>(n);
    }
    if (value->is_number_float()) return truncate(value->get<double>());
    return std::nullopt;
}

std::optional<double> RecordValues::asNumber(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_null()) return 0.0;
    if (value->is_number()) return value->get<double>();
    return std::nullopt;
}

std::optional<std::int32_t> RecordValues::asTypeCode(const Json& value) {
    std::int64_t n = 0;
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > 0xFFFFFFFFull) return std::nullopt;
        n = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        // An infinity equals its own trunc, so the range tests are what reject it, ahead of the
        // cast.
        if (std::isnan(d) || d != std::trunc(d) || d < -2147483648.0 || d > 4294967295.0) return std::nullopt;
        n = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    if (n < std::numeric_limits<std::int32_t>::min() || n > 0xFFFFFFFFll) return std::nullopt;
    // Codes above the signed range wrap: 4294967295 becomes -1 and 2147483648 becomes -2147483648,
    // while -1 stays -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
}
