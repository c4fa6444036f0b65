// Splitting and trimming for the game's plain-text assets (levels, obstacle lists, layouts, strings).
// Header only, so the pack generator, which compiles in only a few game sources, can use it too.
#pragma once

#include <string>
#include <vector>

struct TextLines {
    // The pieces between each occurrence of `separator`; n separators give n + 1 pieces, empty ones
    // kept, so "a\n\nb" split on "\n" is {"a", "", "b"} and "" is {""}.
    static std::vector<std::string> split(const std::string& text, const std::string& separator) {
        std::vector<std::string> pieces;
        size_t start = 0;
        for (size_t at; (at = text.find(separator, start)) != std::string::npos;
             start = at + separator.size())
            pieces.push_back(text.substr(start, at - start));
        pieces.push_back(text.substr(start));
        return pieces;
    }

    // Whitespace as the C locale counts it: space, tab, line feed, vertical tab, form feed, return.
    static bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

    // The text without leading and trailing whitespace.
    static std::string trim(const std::string& text) {
        size_t first = 0;
        size_t last = text.size();
        while (first < last && isBlank(text[first]))
            ++first;
        while (last > first && isBlank(text[last - 1]))
            --last;
        return text.substr(first, last - first);
    }
};
