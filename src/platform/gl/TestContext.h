// For tests that need real GL: a hidden SDL window with a GL 2.1 compatibility context, made
// current and with the GL function table loaded. create() returns null when there is no display,
// so callers can skip: `auto ctx = TestContext::create(); if (!ctx) GTEST_SKIP() << "no display";`
#pragma once

#include <memory>
#include <string>

namespace platform::gl {

class TestContext {
  public:
    // A window of width x height pixels (its drawable may differ on high-density screens; see
    // drawableWidth/Height). Null with the reason in `whyNot` when video or GL is unavailable.
    static std::unique_ptr<TestContext> create(int width = 64, int height = 64,
                                               std::string* whyNot = nullptr);
    // One context for the whole test program, made on first use and kept until the program ends
    // (made current again on every call). Cheaper than a window per test, and the GL driver's
    // worker threads then live to the end instead of being left behind by destroyed contexts.
    // Null with the reason in `whyNot` when video or GL is unavailable.
    static TestContext* shared(std::string* whyNot = nullptr);
    ~TestContext();
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    int drawableWidth() const;
    int drawableHeight() const;
    // Shows the frame (tests normally read pixels before this).
    void swap();
    // Makes this context current again (after another one was used).
    void makeCurrent();

  private:
    TestContext() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::gl
