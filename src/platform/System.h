// The operating system around the game: environment, language, opening web pages, quitting.
#pragma once

#include <optional>
#include <string>

namespace platform {

class System {
  public:
    static std::optional<std::string> getEnv(const std::string& name);
    // The user's first preferred language as "language-COUNTRY" ("en-GB"), or just "language"
    // when the system names no country; "en" when it names nothing.
    static std::string language();
    // Opens an http or https address in the desktop's browser; any other address is refused
    // (returns false) so no outside text can run something else. Never goes through a shell.
    static bool openURL(const std::string& url);
    // Whether openURL would accept the address.
    static bool isWebAddress(const std::string& url);
    // Ends the frame loop after the current frame.
    static void quit();
};

} // namespace platform
