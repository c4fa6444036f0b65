// Centred text: its column in the design size, and its scale and place in the safe area, laid
// out each frame while it is on the stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devices/SafeArea.h"
#include "platform/Assets.h"
#include "platform/Error.h"
#include "platform/Stage.h"
#include "platform/TextRenderer.h"
#include "render/CentredText.h"
#include "support/SkipOrFail.h"

namespace {

const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An asset root whose title font is a system font.
class CentredTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(dejaVu)) SKIP_OR_FAIL() << "no DejaVu font";
        // The test's name is part of the path, so tests of this fixture don't share a folder and
        // one test's clean-up can't delete another's files.
        root = std::filesystem::temp_directory_path() /
               ("centredtext-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root);
        // The temporary stream closes at the end of this statement, so the manifest is complete on
        // disk before the root is set below.
        std::ofstream(root / "manifest.json")
            << R"({"version": 1, "assets": {"fonts/Mathlete-Skinny.otf": "title.ttf"}})";
        std::filesystem::copy_file(dejaVu, root / "title.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        platform::Assets::setRoot(root.string());
        extension::safearea::SafeArea::reset();
    }
    // Also runs when SetUp skipped for want of the font; root is then still empty and the removal
    // finds nothing to delete.
    void TearDown() override {
        platform::TextRenderer::closeFonts();
        extension::safearea::SafeArea::reset();
        platform::Assets::setRoot("");
        // With an error code, a removal that fails is ignored instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
};

TEST_F(CentredTextTest, CentresAColumnOfTheDesignWidthOnItsOrigin) {
    CentredText text("The garden sleeps under the snow, and the snowmen keep watch", 0x423F50);
    ASSERT_EQ(text.numChildren(), 1);
    EXPECT_EQ(text.getChildAt(0), text.label);
    // Half of 756 to the left of the origin, so the column spans -378 to 378 and scaling the
    // object keeps it centred.
    EXPECT_DOUBLE_EQ(text.label->x(), -378);
    EXPECT_DOUBLE_EQ(text.label->width(), 756);
    EXPECT_GT(text.label->numLines(), 1); // wrapped
    // The height depends on how the font wraps the words, so the check is relative to the measured
    // height, not a fixed number.
    EXPECT_DOUBLE_EQ(text.label->y(), -text.label->height() * 0.5);
    const auto& f = text.label->defaultTextFormat();
    EXPECT_EQ(f.size, 48);
    EXPECT_EQ(f.color, 0x423F50u);
    EXPECT_EQ(f.align, platform::TextAlign::Center);
    EXPECT_EQ(f.leading, -10);
    EXPECT_FALSE(text.label->selectable);
}

TEST_F(CentredTextTest, FollowsTheSafeAreaFromTheFrameAfterItIsAdded) {
    struct Case {
        platform::Rectangle area;
        double scale, x, y;
    };
    // The scale is the smaller of width / 756 and height / 504, and the place is the area's
    // centre. In the second case 1000 / 756 is about 1.32 but 504 / 504 is 1, so 1 wins, and x is
    // 40 + 1000 / 2 = 540.
    const Case cases[] = {
        {{0, 0, 1512, 1008}, 2, 756, 504},
        {{40, 0, 1000, 504}, 1, 540, 252},
    };
    auto stage = std::make_shared<platform::Stage>(1512, 1008);
    auto text = std::make_shared<CentredText>("Tarnwick", 0);
    const auto setArea = [](const platform::Rectangle& area) {
        extension::safearea::SafeArea::safeArea = std::make_shared<const platform::Rectangle>(area);
    };
    setArea(cases[0].area);
    stage->addChild(text);
    EXPECT_DOUBLE_EQ(text->scaleX(), 1); // not at the moment of adding
    for (const auto& c : cases) {
        setArea(c.area);
        stage->enterFrame();
        EXPECT_DOUBLE_EQ(text->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(text->scaleY(), c.scale);
        EXPECT_DOUBLE_EQ(text->x(), c.x);
        EXPECT_DOUBLE_EQ(text->y(), c.y);
    }
    // Off the stage it stays where it is; back on, it follows again.
    stage->removeChild(text);
    // This area would give scale 2, so the 1 left from the last case shows that the frame did not
    // lay the text out.
    setArea(cases[0].area);
    stage->enterFrame();
    EXPECT_DOUBLE_EQ(text->scaleX(), 1);
    stage->addChild(text);
    stage->enterFrame();
    EXPECT_DOUBLE_EQ(text->scaleX(), 2);
}

TEST_F(CentredTextTest, WithoutASafeAreaUsesTheWholeStage) {
    // The fixture's reset leaves no safe area set. The width decides here: min(378 / 756, 504 /
    // 504) = 0.5, centred at 189, 252.
    auto stage = std::make_shared<platform::Stage>(378, 504);
    auto text = std::make_shared<CentredText>("Tarnwick", 0);
    stage->addChild(text);
    stage->enterFrame();
    EXPECT_DOUBLE_EQ(text->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(text->x(), 189);
    EXPECT_DOUBLE_EQ(text->y(), 252);
}

TEST_F(CentredTextTest, AMissingFontNamesTheAsset) {
    // Replaces the manifest with one that has no entries; title.ttf stays in the folder, but no
    // asset id leads to it.
    std::ofstream(root / "manifest.json") << R"({"version": 1, "assets": {}})";
    platform::Assets::setRoot(root.string());
    try {
        // The font is needed during construction, so the error comes from here, before any stage
        // or frame is involved.
        CentredText text("x", 0);
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("fonts/Mathlete-Skinny.otf"), std::string::npos);
    }
}

} // namespace
