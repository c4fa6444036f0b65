// Screenshots against the GL recorder: the framebuffer they draw into, the clear colour, the
// read-back, and the file's name and place.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/BitmapData.h"
#include "platform/Clock.h"
#include "platform/OpenGLView.h"
#include "platform/gl/GLRecorder.h"
#include "render/Renderer.h"
#include "render/Screenshots.h"

namespace gl = platform::gl;

namespace {

// Runs a Screenshots object against recorded GL calls and checks both the calls and the PNG files
// it writes. The fixture replaces its static inputs, namely the target directory, the stage colour
// and the wall clock, so file names and pixels can be predicted exactly. The main test follows the
// order of use: construct, clear, draw, export_. It empties the recorder between these steps, so
// that each count of calls belongs to one step.
class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("screenshots-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by an aborted run would upset the file count at the end of the first test.
        // Nothing here creates the directory again, so the export has to cope with a missing one.
        std::filesystem::remove_all(dir);
        Screenshots::desktopDirectory = dir.string();
        Screenshots::stageColor = [] { return 0xF0F0E7u; };
        // 09:05:07 on 3 February 2016, local time.
        platform::Clock::setWallSource([] {
            // tm counts years from 1900 and months from 0, so 116 and 1 mean February 2016. The -1
            // lets mktime work out daylight saving itself; a wrong fixed value could shift the
            // hour in the file name.
            std::tm t{};
            t.tm_year = 116;
            t.tm_mon = 1;
            t.tm_mday = 3;
            t.tm_hour = 9;
            t.tm_min = 5;
            t.tm_sec = 7;
            t.tm_isdst = -1;
            return static_cast<double>(std::mktime(&t)) * 1000;
        });
    }
    // These settings are static and outlive the fixture, so they are undone here for the tests
    // that follow.
    void TearDown() override {
        Screenshots::desktopDirectory.clear();
        Screenshots::stageColor = nullptr;
        platform::Clock::setWallSource({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    gl::GLRecorder recorder;
};

TEST_F(ScreenshotTest, DrawsIntoItsOwnFramebufferAndWritesANamedPicture) {
    Screenshots shots(756, 504);
    ASSERT_NE(shots.framebuffer, 0u);
    const auto& tex = recorder.textures().at(shots.texture);
    EXPECT_EQ(tex.width, 756);
    EXPECT_EQ(tex.height, 504);
    EXPECT_EQ(tex.minFilter, static_cast<gl::GLint>(gl::LINEAR));
    EXPECT_EQ(tex.magFilter, static_cast<gl::GLint>(gl::LINEAR));
    auto attach = recorder.callsNamed("glFramebufferTexture2D");
    ASSERT_EQ(attach.size(), 1u);
    EXPECT_EQ(attach[0].state.framebuffer, shots.framebuffer);
    // Construction has to leave framebuffer 0 bound, or later drawing would land in the
    // screenshot's texture.
    EXPECT_EQ(recorder.state().framebuffer, 0u);

    recorder.clear();
    shots.clear();
    auto clears = recorder.callsNamed("glClear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].state.framebuffer, shots.framebuffer);
    EXPECT_EQ(clears[0].state.viewport[2], 756);
    EXPECT_EQ(clears[0].state.viewport[3], 504);
    auto colour = recorder.callsNamed("glClearColor");
    ASSERT_EQ(colour.size(), 1u);
    // 0xF0F0E7 splits into 240, 240 and 231, and GL takes each as a fraction of 255.
    EXPECT_NEAR(colour[0].floats[0], 240 / 255.0, 1e-6);
    EXPECT_NEAR(colour[0].floats[1], 240 / 255.0, 1e-6);
    EXPECT_NEAR(colour[0].floats[2], 231 / 255.0, 1e-6);
    EXPECT_NEAR(colour[0].floats[3], 1, 1e-6);
    EXPECT_EQ(recorder.state().framebuffer, 0u);

    // A renderer without layers draws nothing, but the framebuffer is bound around it.
    Renderer renderer;
    platform::OpenGLView view;
    recorder.clear();
    shots.draw(renderer, view);
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"glBindFramebuffer", "glBindFramebuffer"}));

    // Stored little-endian, this is the byte sequence F0 F0 E7 FF. The bitmap reports its pixels
    // as ARGB, which is why the value expected below is 0xFFF0F0E7, with red and blue in each
    // other's place.
    recorder.readPixelsFill = 0xFFE7F0F0; // what the clear left, as RGBA bytes
    recorder.clear();
    const std::string path = shots.export_();
    auto reads = recorder.callsNamed("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].state.framebuffer, shots.framebuffer);
    EXPECT_EQ(std::filesystem::path(path), dir / "Screenshot 2016-02-03 at 09.05.07 (756x504).png");
    auto picture = platform::BitmapData::loadPNG(path);
    EXPECT_EQ(picture.width(), 756);
    EXPECT_EQ(picture.height(), 504);
    for (auto [x, y] : {std::pair{0, 0}, {755, 503}, {300, 200}})
        EXPECT_EQ(picture.getPixel32(x, y), 0xFFF0F0E7u);

    // A second picture in the same second replaces the first.
    recorder.readPixelsFill = 0xFF000000;
    // The wall source returns a fixed time, so both exports get the same name.
    EXPECT_EQ(shots.export_(), path);
    EXPECT_EQ(platform::BitmapData::loadPNG(path).getPixel(10, 10), 0x000000u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
}

TEST_F(ScreenshotTest, NamesCarryTheDateTimeAndSize) {
    // No clock is involved: the fields go straight in. Month 11 is December, and the zero seconds
    // must come out padded as 00.
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 0;
    EXPECT_EQ(Screenshots::fileName(t, 1440, 900), "Screenshot 2025-12-31 at 23.59.00 (1440x900).png");
}

} // namespace
