// What a frame drew, piece by piece in drawing order, and where the next frame differs from it. A
// piece is one thing drawn (a display object's content, a sprite): a key that stays the same while
// the thing lives, a fingerprint (look) of everything that decides its pixels, placement included,
// and the box of pixels it can touch. A piece that came, went or changed its look makes its old and
// its new box differ. Pieces that stayed the same keep covering the same pixels in the same order, so every
// pixel outside those boxes is as it was; only when such pieces changed their order is that not
// known, and the whole frame differs.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/PixelBox.h"

namespace platform {

class DrawnRecord {
  public:
    struct Piece {
        const void* key = nullptr;
        std::uint64_t look = 0;
        PixelBox box;
    };

    // Starts the list of the frame about to be drawn.
    void begin() { current_.clear(); }
    void add(const void* key, std::uint64_t look, const PixelBox& box) { current_.push_back({key, look, box}); }
    // The boxes where the new list differs from the last one (nothing when it is the same), or
    // nullopt when the last list is unknown or pieces kept the same changed their order. The new list
    // becomes the last: the caller draws at least those boxes.
    std::optional<std::vector<PixelBox>> finish();
    // The box around every piece of the last list.
    PixelBox covers() const { return covers_; }
    bool known() const { return known_; }
    // The surface no longer holds the last list: the next finish tells everything.
    void forget() { known_ = false; }

  private:
    std::vector<Piece> current_, last_;
    std::vector<char> matched_;
    std::unordered_map<const void*, std::size_t> lastByKey_;
    PixelBox covers_;
    bool known_ = false;
};

} // namespace platform
