// The package identity the game reports about itself.
#pragma once

namespace Version {
inline constexpr const char* packageVersion = "1.1.0";
inline constexpr const char* title = "Tarnwick";
} // namespace Version
