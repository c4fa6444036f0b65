// The string table: menu and ending texts per language, read once at start-up, with fallbacks to
// English and then to the key itself, so a missing text never stops a menu.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

class Strings {
  public:
    using Table = std::map<std::string, std::string>;

    Strings() = delete;

    static inline const std::string DEFAULT_LANGUAGE = "en";
    // The chosen language; empty optional stands for "none set".
    static inline std::optional<std::string> language = std::string("en");
    // Several codes may share one table.
    static inline std::map<std::string, std::shared_ptr<Table>> languages;

    // Adds the columns of one tab-separated table text.
    static void load(const std::string& text);

    // Longest registered code that begins `wanted`, or "en".
    static std::string match(const std::string& wanted);

    // Text for `key` in `lang` (or in `language`), falling back to "en", then to the key.
    static std::string get(const std::string& key, const std::optional<std::string>& lang = std::nullopt);

    // Start-up choice: the configured language, or the system's when it is "auto". Logs the choice.
    static void chooseLanguage(const std::string& configured, const std::string& systemLanguage);

    // Empty tables and "en" again (tests).
    static void reset();
};
