// Parsing of the string table and the language fallbacks.
#include "base/Strings.h"

#include <algorithm>
#include <vector>

#include "model/TextLines.h"
#include "platform/Error.h"
#include "platform/Log.h"

// Turns tab-separated text into one map of texts per column and answers lookups from those maps.
// load() registers each column under the codes in its header cell, chooseLanguage() stores the
// code that match() picks, and get() uses that choice unless given a language. load() has to run
// before chooseLanguage(), otherwise no code can match and "en" is chosen.
void Strings::load(const std::string& text) {
    std::vector<std::string> lines = TextLines::split(text, "\n");
    std::vector<std::string> header = TextLines::split(lines.front(), "\t");
    header.erase(header.begin());

    std::vector<std::shared_ptr<Table>> columns;
    for (const std::string& cell : header) {
        auto table = std::make_shared<Table>();
        // A code already registered by an earlier load() is pointed at the new table; the two are
        // not merged.
        for (const std::string& code : TextLines::split(cell, " "))
            languages[TextLines::trim(code)] = table;
        columns.push_back(table);
    }

    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = TextLines::split(lines[i], "\t");
        if (cells.size() < 2) continue;
        std::string key = TextLines::trim(cells[0]);
        // A short row leaves its later columns without the key, which get() then covers from "en".
        // Cells beyond the header are ignored.
        size_t n = std::min(cells.size() - 1, columns.size());
        for (size_t j = 0; j < n; ++j)
            (*columns[j])[key] = TextLines::trim(cells[j + 1]);
    }
}

std::string Strings::match(const std::string& wanted) {
    std::string best;
    for (const auto& [code, table] : languages) {
        // With "pt" and "pt-BR" registered, "pt-BR" picks the longer code and "pt-PT" picks "pt".
        if (code.size() > best.size() && wanted.compare(0, code.size(), code) == 0) best = code;
    }
    return best.empty() ? DEFAULT_LANGUAGE : best;
}

std::string Strings::get(const std::string& key, const std::optional<std::string>& lang) {
    std::optional<std::string> chosen = lang ? lang : language;
    if (!chosen) throw platform::Error("No global language set");
    std::string code = *chosen;
    if (languages.find(code) == languages.end()) {
        platform::log("Warning: no strings for language " + code + ", so defaulting to " + DEFAULT_LANGUAGE);
        code = DEFAULT_LANGUAGE;
    }
    // A table without an "en" column has nothing to fall back on: the key itself is shown.
    auto tableOf = [](const std::string& c) -> const Table* {
        auto found = languages.find(c);
        return found == languages.end() ? nullptr : found->second.get();
    };
    const Table* table = tableOf(code);
    // The empty iterator is never compared, because the test below checks the table pointer first.
    auto entry = table ? table->find(key) : Table::const_iterator{};
    if (!table || entry == table->end()) {
        const Table* fallback = tableOf(DEFAULT_LANGUAGE);
        auto fallbackEntry = fallback ? fallback->find(key) : Table::const_iterator{};
        if (!fallback || fallbackEntry == fallback->end()) {
            platform::log("String does not exist: " + key);
            return key;
        }
        platform::log("Warning: no string for " + key + " in language " + code);
        return fallbackEntry->second;
    }
    return entry->second;
}

void Strings::chooseLanguage(const std::string& configured, const std::string& systemLanguage) {
    std::string wanted = configured == "auto" ? systemLanguage : configured;
    language = match(wanted);
    platform::log("Using language " + *language + " (" + wanted + ")");
}

void Strings::reset() {
    languages.clear();
    language = DEFAULT_LANGUAGE;
}
