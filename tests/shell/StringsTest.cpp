// The string table: parsing of the header and entries, the language match and the fallbacks
// with their log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Strings.h"
#include "platform/Error.h"
#include "platform/Log.h"

namespace {
// Most tests load one small table that holds the odd rows side by side, then check the parsed
// languages or what the lookups return. Strings keeps its tables and current language in static
// state, so the fixture resets it around each test and collects log lines for exact comparison. A
// table has to be loaded first, and a lookup needs either a current language or one passed to it.
const std::string kTable = "key\ten en-GB\tfr\tzh zh-Hant\n"
                           "yes\tYes\tOui\tShi\n"
                           "back\tBack\t  Retour \n"
                           "colour\tColor\n"
                           "blank\t\n"
                           "lonely\n"
                           "\n"
                           "extra\tE\tF\tZ\tignored\n"
                           "yes\tYes!\t\n";
} // namespace

class StringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Strings::reset();
        platform::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink writes into this fixture's logLines, so it must go before the fixture does.
        platform::setLogSink(nullptr);
        Strings::reset();
    }
    std::vector<std::string> logLines;
};

TEST_F(StringsTest, LanguagesMatchByLongestPrefix) {
    Strings::load(kTable);
    struct Case {
        const char* wanted;
        const char* code;
    };
    // The code must be a prefix of the wanted language, not the reverse: "en-GB-oxendict" takes
    // "en-GB" over the shorter "en", while "e" matches nothing and falls back. Case counts, as
    // "FR" ending at "en" shows.
    for (Case c : {Case{"en-US", "en"}, Case{"en-GB", "en-GB"}, Case{"en-GB-oxendict", "en-GB"},
                   Case{"zh-Hans", "zh"}, Case{"zh-Hant-TW", "zh-Hant"}, Case{"fr-CA", "fr"},
                   Case{"de", "en"}, Case{"e", "en"}, Case{"", "en"}, Case{"EN", "en"}, Case{"FR", "en"}}) {
        EXPECT_EQ(Strings::match(c.wanted), c.code) << c.wanted;
    }
    // Codes that share a header cell, such as "en en-GB", lead to the same texts.
    EXPECT_EQ(Strings::languages["en"], Strings::languages["en-GB"]);
    EXPECT_EQ(Strings::languages["zh"], Strings::languages["zh-Hant"]);
    EXPECT_NE(Strings::languages["en"], Strings::languages["fr"]);
}

TEST_F(StringsTest, EntriesAreTrimmedAndTheLastLineOfAKeyWinsColumnByColumn) {
    Strings::load(kTable);
    const auto& en = *Strings::languages["en"];
    const auto& fr = *Strings::languages["fr"];
    const auto& zh = *Strings::languages["zh"];
    EXPECT_EQ(en.at("yes"), "Yes!");
    EXPECT_EQ(fr.at("yes"), "") << "a later empty text replaces the earlier one";
    EXPECT_EQ(zh.at("yes"), "Shi") << "a column the later line lacks keeps its text";
    EXPECT_EQ(fr.at("back"), "Retour");
    // An empty cell is still an entry, but a cell the row lacks is none: "blank" has a tab after
    // it, so English holds an empty text and French nothing.
    EXPECT_EQ(en.at("blank"), "");
    EXPECT_EQ(fr.count("blank"), 0u);
    EXPECT_EQ(en.count("lonely"), 0u);
    // The row has one cell more than the header has columns; the surplus must not overwrite the
    // last language.
    EXPECT_EQ(zh.at("extra"), "Z");
    EXPECT_EQ(en.count(""), 0u) << "empty lines add nothing";
}

TEST_F(StringsTest, CarriageReturnLineEndsReadTheSame) {
    Strings::load(kTable);
    auto unix = Strings::languages;
    std::map<std::string, Strings::Table> plain;
    // Copied by value, so neither the reset nor the second load can change what is compared
    // against.
    for (auto& [code, table] : unix)
        plain[code] = *table;
    Strings::reset();
    std::string crlf;
    for (char c : kTable)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Strings::load(crlf);
    for (auto& [code, table] : Strings::languages)
        EXPECT_EQ(*table, plain[code]) << code;
    // The loop walks only the codes of the second load, so a code lost there would show up only in
    // this count.
    EXPECT_EQ(Strings::languages.size(), plain.size());
}

TEST_F(StringsTest, DoubleSpaceRegistersAnEmptyCodeThatIsNeverChosen) {
    // Two spaces between codes give three: "de", an empty one and "at". The empty one is a prefix
    // of everything, yet "xx" still gets "en", even with no English column.
    Strings::load("k\tde  at\nyes\tJa\n");
    EXPECT_EQ(Strings::languages.count(""), 1u);
    EXPECT_EQ(Strings::match("xx"), "en");
    EXPECT_EQ(Strings::match("at-AT"), "at");
}

TEST_F(StringsTest, MissingTextsFallBackToEnglishThenToTheKey) {
    Strings::load(kTable);
    Strings::language = "fr";
    struct Case {
        const char* key;
        std::optional<std::string> language;
        const char* text;
        const char* log;
    };
    // An empty English text counts as found, so "blank" gives an empty text and not its key. A key
    // found nowhere logs one line, with no language warning before it.
    for (const Case& c :
         {Case{"back", std::nullopt, "Retour", nullptr},
          Case{"colour", std::nullopt, "Color", "Warning: no string for colour in language fr"},
          Case{"nowhere", std::nullopt, "nowhere", "String does not exist: nowhere"},
          Case{"yes", std::string("en"), "Yes!", nullptr},
          Case{"back", std::string("xx"), "Back", "Warning: no strings for language xx, so defaulting to en"},
          Case{"blank", std::nullopt, "", "Warning: no string for blank in language fr"}}) {
        SCOPED_TRACE(c.key);
        logLines.clear();
        EXPECT_EQ(Strings::get(c.key, c.language), c.text);
        EXPECT_EQ(logLines, c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
    }
    // Nothing is cached: the line comes again.
    logLines.clear();
    Strings::get("nowhere");
    Strings::get("nowhere");
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(StringsTest, WithoutAGlobalLanguageAskingFails) {
    Strings::load(kTable);
    Strings::language.reset();
    EXPECT_THROW(
        {
            try {
                Strings::get("yes");
            } catch (const platform::Error& e) {
                // Checked here and thrown on, because EXPECT_THROW sees only the type.
                EXPECT_STREQ(e.what(), "No global language set");
                throw;
            }
        },
        platform::Error);
    // A language passed in needs no global one. The empty French text is returned as it is,
    // without falling back to "Yes!".
    EXPECT_EQ(Strings::get("yes", std::string("fr")), "");
}

TEST_F(StringsTest, TableWithoutEnglishShowsTheKey) {
    Strings::load("k\tfr\nyes\tOui\n");
    Strings::language = "de";
    EXPECT_EQ(Strings::get("yes"), "yes");
    // Only the last line is compared, leaving open whether a warning about "de" comes before it.
    EXPECT_EQ(logLines.back(), "String does not exist: yes");
    EXPECT_EQ(Strings::get("yes", std::string("fr")), "Oui");
}

TEST_F(StringsTest, StartUpChoosesTheConfiguredOrTheSystemLanguage) {
    Strings::load(kTable);
    struct Case {
        const char* configured;
        const char* system;
        const char* chosen;
        const char* log;
    };
    // Only the exact word "auto" hands over to the system's language. "Auto" is matched like a
    // code, so it ends at "en" although the system would give "zh". The log's brackets hold the
    // language asked for.
    for (Case c : {Case{"fr", "zh-Hans", "fr", "Using language fr (fr)"},
                   Case{"auto", "zh-Hans", "zh", "Using language zh (zh-Hans)"},
                   Case{"Auto", "zh-Hans", "en", "Using language en (Auto)"},
                   Case{"auto", "", "en", "Using language en ()"}}) {
        logLines.clear();
        Strings::chooseLanguage(c.configured, c.system);
        EXPECT_EQ(Strings::language, c.chosen);
        EXPECT_EQ(logLines, std::vector<std::string>{c.log});
    }
}
