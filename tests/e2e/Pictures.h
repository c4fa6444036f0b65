// What the end-to-end tests read from a screenshot: how much of it, or of a part of it, shows a
// colour, and how much of it changed from another; and pictures taken until one shows what is
// awaited, or until the screen stands still.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/BitmapData.h"

namespace e2e {

// The dream's sky, which fills the screen while the dream shows.
inline constexpr uint32_t DREAM_SKY = 0x423F50;

// The share of the pixels (every fourth in each direction) within a few levels of the colour in
// every channel, over the whole picture or the part [left, right) by [top, bottom).
inline double shareOf(const platform::BitmapData& picture, uint32_t rgb, int left = 0, int top = 0,
                      int right = INT_MAX, int bottom = INT_MAX) {
    long near = 0, all = 0;
    for (int y = top; y < std::min(bottom, picture.height()); y += 4)
        for (int x = left; x < std::min(right, picture.width()); x += 4) {
            const uint32_t p = picture.getPixel(x, y);
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                          static_cast<int>((rgb >> shift) & 0xFF)) <= 12;
            near += close;
            ++all;
        }
    return all ? static_cast<double>(near) / all : 0;
}

// Pixels whose three channels are all below `limit`, every `step`-th in each direction, over the
// whole picture or the part [left, right) by [top, bottom): the title's bubble is filled with
// nearly black ones (a menu's bubbles are not), the version label's text is dark grey.
inline int darkPixels(const platform::BitmapData& picture, int step = 1, uint32_t limit = 0x40, int left = 0,
                      int top = 0, int right = INT_MAX, int bottom = INT_MAX) {
    int n = 0;
    for (int y = top; y < std::min(bottom, picture.height()); y += step)
        for (int x = left; x < std::min(right, picture.width()); x += step) {
            const uint32_t p = picture.getPixel(x, y);
            if (((p >> 16) & 0xFF) < limit && ((p >> 8) & 0xFF) < limit && (p & 0xFF) < limit) ++n;
        }
    return n;
}

// Pixels of the HUD's corner that are not the garden's background: the HUD shows only without the
// title and without a menu.
inline int hudPixels(const platform::BitmapData& picture) {
    int n = 0;
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 170; ++x)
            if (picture.getPixel(x, y) != 0xF0F0E7) ++n;
    return n;
}

// The title in its bubble, with neither the HUD nor a menu over the garden.
inline bool showsTitle(const platform::BitmapData& picture) {
    return darkPixels(picture, 2) > 750 && hudPixels(picture) < 200;
}

// Pictures taken by take() until one satisfies shows() or the time is up; the last one taken. The
// game reaches a state (the dream's sky after falling asleep, the garden after waking) in its own
// frames, which a busy machine draws later than a quiet one: a test waits for that state rather
// than for a fixed time, and asserts on the picture that shows it (or on the last, when none did).
template <class Take, class Shows>
platform::BitmapData pictureWhen(Take&& take, Shows&& shows, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    platform::BitmapData picture = take();
    while (!shows(picture) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        picture = take();
    }
    return picture;
}

// The share of the pixels (every second in each direction) that differ by more than a few levels in
// some channel between two pictures of one size; all of them when the sizes differ.
inline double changedShare(const platform::BitmapData& a, const platform::BitmapData& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 1;
    long changed = 0, all = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const uint32_t p = a.getPixel(x, y), q = b.getPixel(x, y);
            bool same = true;
            for (int shift : {0, 8, 16})
                same = same && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                        static_cast<int>((q >> shift) & 0xFF)) <= 3;
            changed += !same;
            ++all;
        }
    return all ? static_cast<double>(changed) / all : 0;
}

// Under this share of changed pixels two pictures show the same scene: the idle animations of the
// player and the garden change about a thousandth of the screen at most, a step of the player about
// a quarter more than twice that, a fade or a moving camera far more.
inline constexpr double AT_REST = 0.0017;

// Pictures taken by take() a quarter second apart until three in a row show the screen at rest
// (each changed from the one before in less than `share` of its pixels), or the time is up; the
// last one taken.
template <class Take>
platform::BitmapData pictureAtRest(Take&& take, double share = AT_REST, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    platform::BitmapData picture = take();
    int still = 0;
    while (still < 2 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        platform::BitmapData next = take();
        still = changedShare(picture, next) < share ? still + 1 : 0;
        picture = std::move(next);
    }
    return picture;
}

} // namespace e2e
