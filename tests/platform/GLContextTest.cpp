// The real GL table through a hidden window: clearing and reading back pixels works.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gl/GL.h"
#include "platform/gl/TestContext.h"
#include "support/SkipOrFail.h"

namespace gl = platform::gl;

TEST(GLContext, ClearReadsBackTheClearColour) {
    std::string why;
    auto ctx = gl::TestContext::create(32, 32, &why);
    // A null context ends the test here, with the reason collected in why.
    if (!ctx) SKIP_OR_FAIL() << why;
    const auto& f = gl::current();
    EXPECT_GE(gl::getInteger(gl::MAX_TEXTURE_SIZE), 1024);
    f.viewport(0, 0, 32, 32);
    // Whole numbers over 255 convert back to the same bytes in an 8-bit frame, so the checks can
    // be exact.
    f.clearColor(240 / 255.f, 240 / 255.f, 231 / 255.f, 1.f);
    f.clear(gl::COLOR_BUFFER_BIT);
    std::vector<std::uint8_t> px(4);
    f.pixelStorei(gl::PACK_ALIGNMENT, 1);
    // One RGBA pixel of unsigned bytes fills exactly the four bytes of px.
    f.readPixels(5, 5, 1, 1, gl::RGBA, gl::UNSIGNED_BYTE, px.data());
    EXPECT_EQ(px[0], 240);
    EXPECT_EQ(px[1], 240);
    EXPECT_EQ(px[2], 231);
    EXPECT_EQ(f.getError(), gl::NO_ERROR);
}
