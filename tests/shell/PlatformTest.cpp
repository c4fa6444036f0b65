// Target platforms, the build number and the process-wide flags this build runs with.
#include <gtest/gtest.h>

#include "base/TargetPlatform.h"
#include "platform/Error.h"
#include "shell/Build.h"
#include "shell/Main.h"

// Text, index and value are checked against each other for each platform, so reordering or
// renaming one shows up here.
TEST(TargetPlatform, TextFormsAndCaseSensitiveLookup) {
    struct Case {
        TargetPlatform value;
        const char* text;
        int index;
    };
    for (Case c :
         {Case{TargetPlatform::Web, "Web", 0}, Case{TargetPlatform::Dev, "Dev", 1},
          Case{TargetPlatform::PC, "PC", 2}, Case{TargetPlatform::iOS, "iOS", 3},
          Case{TargetPlatform::Android, "Android", 4}, Case{TargetPlatform::Blackberry, "Blackberry", 5}}) {
        EXPECT_EQ(TargetPlatforms::toString(c.value), c.text);
        EXPECT_EQ(TargetPlatforms::indexOf(c.text), c.index);
        EXPECT_EQ(TargetPlatforms::fromString(c.text), c.value);
    }
    // Wrong case, an empty text and a trailing space all count as unknown. The two lookups answer
    // differently: indexOf returns -1, fromString throws.
    for (const char* unknown : {"pc", "IOS", "", "PC "}) {
        EXPECT_EQ(TargetPlatforms::indexOf(unknown), -1) << unknown;
        EXPECT_THROW(TargetPlatforms::fromString(unknown), platform::Error) << unknown;
    }
}

TEST(Main, StartValuesAndTheFlagsOfEachPlatform) {
    // Main's flags are static and outlive a test, so the start values can only be checked after a
    // reset.
    Main::resetStatics();
    EXPECT_EQ(Build::number, 3172);
    EXPECT_EQ(Main::TILE_SIZE, 48);
    // The platform stays empty until setPlatformFlags runs; the dereference further down relies on
    // that call.
    EXPECT_FALSE(Main::platform.has_value());
    EXPECT_FALSE(Main::externalAudio);
    EXPECT_FALSE(Main::swipeFromMoveToPush);
    EXPECT_EQ(Main::minTileSizeOnScreen, 0);
    EXPECT_EQ(Main::activeWorld, nullptr);

    Main::setPlatformFlags(TargetPlatform::PC);
    EXPECT_EQ(TargetPlatforms::toString(*Main::platform), "PC");
    EXPECT_FALSE(Main::mobile);
    EXPECT_FALSE(Main::touchscreen);
    EXPECT_TRUE(Main::externalAudio);
    EXPECT_TRUE(Main::swipeFromMoveToPush);
    EXPECT_DOUBLE_EQ(Main::minTileSizeOnScreen, 0.3);
    EXPECT_FALSE(Main::cheats);
    EXPECT_FALSE(Main::verbose);
    EXPECT_FALSE(Main::oneButton);
    EXPECT_FALSE(Main::trailer);

    // There is no reset between platforms: externalAudio is still true from PC, so the first pass
    // proves that the call also clears flags.
    for (TargetPlatform mobile : {TargetPlatform::iOS, TargetPlatform::Android, TargetPlatform::Blackberry}) {
        Main::setPlatformFlags(mobile);
        EXPECT_TRUE(Main::mobile);
        EXPECT_TRUE(Main::touchscreen);
        EXPECT_FALSE(Main::externalAudio);
    }
    // Without this, later tests in the same process would start as a phone.
    Main::resetStatics();
}
