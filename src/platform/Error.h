// The one failure type of the game and its framework: carries a message shown to the player as
// "Error : <message>" when nothing catches it.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace platform
