// Assets by id through the manifest, atomic file writes, and the web-address check for openURL.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/Assets.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A scratch directory that lasts as long as the object. The name joins the process id and the
// object's own address, so two live instances, or test programs running side by side, get
// different directories. Keep it a plain local: a copy would hold the same path and remove the
// directory under the original.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("tarnwick_platform_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    // The error_code overload reports a failed removal through ec instead of throwing, since an
    // exception leaving a destructor ends the program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

TEST(Assets, LooksUpIdsThroughTheManifest) {
    TempDir dir;
    FileSystem::createDirectories((dir.path / "data").string());
    FileSystem::writeText(
        (dir.path / "manifest.json").string(),
        R"({"version": 1, "assets": {"strings": "data/strings.txt", "missing": "data/none.txt",
                              "fonts/Test.ttf": "data/font.bin"}})");
    FileSystem::writeText((dir.path / "data/strings.txt").string(), "hello\nworld");
    // The length is given explicitly, so the string is exactly these two bytes.
    FileSystem::writeText((dir.path / "data/font.bin").string(), std::string("\x01\x02", 2));
    Assets::setRoot(dir.path.string());

    EXPECT_EQ(Assets::getText("strings"), "hello\nworld");
    EXPECT_EQ(Assets::getBytes("fonts/Test.ttf"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Assets::getFont("fonts/Test.ttf"), dir.path.string() + "/data/font.bin");
    EXPECT_TRUE(Assets::exists("strings"));
    EXPECT_FALSE(Assets::exists("levels"));
    // The list comes back sorted by id and includes "missing", so it reflects the manifest and not
    // what is on disk.
    EXPECT_EQ(Assets::list(), (std::vector<std::string>{"fonts/Test.ttf", "missing", "strings"}));
    try {
        Assets::getText("levels");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Asset does not exist: levels");
    }
    // Listed but not on disk: the error names the file.
    try {
        Assets::getText("missing");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("data/none.txt"), std::string::npos);
    }
    // The loader threads read at the same time.
    std::vector<std::thread> readers;
    std::atomic<int> good{0};
    // The root is set before the first thread starts, so the readers overlap with each other and
    // not with this call.
    Assets::setRoot(dir.path.string());
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            // Four threads of 50 reads give 200. A read that returned anything else would leave
            // the count short.
            for (int k = 0; k < 50; ++k)
                if (Assets::getText("strings") == "hello\nworld") ++good;
        });
    // Joining comes before the count is read, and a std::thread destroyed while still joinable
    // would end the program.
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(good, 200);
    // The root outlives the test, so it is reset before TempDir deletes the directory it points
    // to.
    Assets::setRoot("");
}

TEST(Assets, MissingOrBrokenManifestIsAClearError) {
    TempDir dir;
    Assets::setRoot(dir.path.string());
    EXPECT_THROW(Assets::getText("strings"), Error);
    EXPECT_FALSE(Assets::exists("strings"));
    // The JSON stops in the middle of an array, so it cannot be parsed.
    FileSystem::writeText((dir.path / "manifest.json").string(), "{\"assets\": [1, 2");
    Assets::setRoot(dir.path.string());
    EXPECT_THROW(Assets::getText("strings"), Error);
    Assets::setRoot("");
}

TEST(FileSystem, WritesReplaceWholeFilesAndLeaveNoTemporaries) {
    TempDir dir;
    const std::string folder = (dir.path / "a/b/c").string();
    FileSystem::createDirectories(folder);
    const std::string file = folder + "/progress.json";
    // The longer text goes first: overwriting in place without truncating would leave "second
    // longer text".
    FileSystem::writeText(file, "first, longer text");
    FileSystem::writeText(file, "second");
    EXPECT_EQ(FileSystem::readText(file), "second");
    EXPECT_TRUE(FileSystem::modifiedTime(file).has_value());
    EXPECT_FALSE(FileSystem::modifiedTime(folder + "/none").has_value());
    int entries = 0;
    // A temporary file left beside the target would raise the count to 2.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_THROW(FileSystem::writeText(folder + "/no/such/dir/x", "x"), Error);
    EXPECT_THROW(FileSystem::readText(folder + "/none"), Error);
    EXPECT_EQ(FileSystem::normalize("a/b/../c/"), "a/c");
}

TEST(System, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // The scheme matches in either case, something must follow the slashes, and a line break
    // refuses an address that otherwise starts well.
    const Case cases[] = {
        {"https://example.org/game", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/\n--new-window", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(System::isWebAddress(c.url), c.accepted) << c.url;
    EXPECT_FALSE(System::openURL("ftp://example.org"));
}

TEST(System, LanguageComesFromTheLocaleAsLanguageDashCountry) {
    struct Case {
        const char* lang;
        const char* expected;
    };
    // The encoding suffix is dropped and the underscore becomes a dash; "C" names no language and
    // gives "en".
    const Case cases[] = {{"en_GB.UTF-8", "en-GB"}, {"fr_FR", "fr-FR"}, {"de", "de"}, {"C", "en"}};
    // LANG belongs to the whole process, so its value is kept here and put back at the end, or
    // unset again if it was absent.
    const auto saved = System::getEnv("LANG");
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        ::unsetenv(name);
    for (const auto& c : cases) {
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(System::language(), c.expected) << c.lang;
    }
    if (saved)
        ::setenv("LANG", saved->c_str(), 1);
    else
        ::unsetenv("LANG");
}
