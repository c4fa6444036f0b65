// The platforms one code base serves, and the text form each is known by.
#pragma once

#include <string>

enum class TargetPlatform { Web, Dev, PC, iOS, Android, Blackberry };

// Text form and lookup by text, kept apart from the enumeration itself.
namespace TargetPlatforms {

// The exact name ("PC", "iOS").
std::string toString(TargetPlatform platform);

// Index of the value whose text is exactly `text` (case matters), or -1.
int indexOf(const std::string& text);

// The value named `text`; throws platform::Error for any other text.
TargetPlatform fromString(const std::string& text);

} // namespace TargetPlatforms
