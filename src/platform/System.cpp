// Environment, locale, browser launch and quit.
#include "platform/System.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/Application.h"

// Answers questions about the environment and locale, hands web pages to the desktop and passes a
// quit request to the running Application. Nothing is kept between calls. Opening a page goes
// through the address check first, then blocks until the spawned opener exits.
extern char** environ;

namespace platform {

std::optional<std::string> System::getEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string System::language() {
    std::string result = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            result = locales[0].language;
            if (locales[0].country) result += std::string("-") + locales[0].country;
        }
        // SDL returns the whole list as one allocation, so this single free covers the strings
        // too; they must be copied into result before it.
        SDL_free(locales);
    }
    return result;
}

bool System::isWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    const bool clean = std::none_of(url.begin(), url.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return scheme && clean && url.size() > (lower.rfind("https://", 0) == 0 ? 8u : 7u);
}

bool System::openURL(const std::string& url) {
    if (!isWebAddress(url)) return false;
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The address travels as one argument, so spaces or quotes in it are never split or
    // interpreted here.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
    // xdg-open hands the address to the browser and returns; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void System::quit() {
    if (auto* app = Application::current()) app->quit();
}

} // namespace platform
