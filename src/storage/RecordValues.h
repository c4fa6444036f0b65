// Tolerant reading of values in the settings and progress records: a missing key stays apart
// from one that holds null, nothing is inserted by reading, and a value of the wrong kind counts
// as missing instead of failing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class RecordValues {
  public:
    using Json = nlohmann::ordered_json;

    RecordValues() = delete;

    // The value under `key`, or nullptr when `object` is no object or lacks the key.
    static const Json* find(const Json& object, const std::string& key);
    static Json* find(Json& object, const std::string& key);

    // Only the Boolean true.
    static bool isTrue(const Json* value);

    // A number, a Boolean (1 or 0) or null (0) as an integer, the fraction cut off and the range
    // held to 32 bits; nothing for any other kind or a missing value.
    static std::optional<int> asInteger(const Json* value);

    // A number or null (0) as a Float; nothing for any other kind or a missing value.
    static std::optional<double> asNumber(const Json* value);

    // A JSON number with no fraction that fits 32 bits, signed or not, wrapped as an entity code.
    static std::optional<std::int32_t> asTypeCode(const Json& value);

    // What a value is, for a log line: "an array", "a record", "the text \"x\"" (cut to 40
    // characters), "true", "false", "null" or "the number 3".
    static std::string kindOf(const Json& value);

    // Cuts the fraction and holds the value to the 32-bit range.
    static int truncate(double value);
};
