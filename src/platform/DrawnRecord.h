// What a frame drew, piece by piece in drawing order, and where the next frame differs from it. A
// piece is one thing drawn (a display object's content, a sprite): a key that stays the same while
// the thing lives, a fingerprint (look) of everything that decides its pixels, placement included,
// and the box of pixels it can touch. A piece that came, went or changed its look makes its old and
// its new box differ. Pieces that stayed the same keep covering the same pixels in the same order, so
// every pixel outside those boxes is as it was; only when such pieces changed their order is that not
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
    void begin();
    // The next piece. Its box is asked for (box()) only when the piece is new or looks different: a
    // piece that looks as it did keeps its box.
    template <class BoxOf> void add(const void* key, std::uint64_t look, BoxOf box) {
        const std::ptrdiff_t found = match(key);
        if (found >= 0 && last_[static_cast<std::size_t>(found)].look == look) {
            keep(found);
            current_.push_back(last_[static_cast<std::size_t>(found)]);
            return;
        }
        current_.push_back({key, look, box()});
        if (found >= 0) {
            note(changed_, last_[static_cast<std::size_t>(found)].box);
            note(changed_, current_.back().box);
        } else if (known_) {
            note(changed_, current_.back().box);
        }
    }
    // The boxes where the new list differs from the last one (nothing when it is the same), or
    // nullopt when the last list is unknown or pieces kept the same changed their order. The new list
    // becomes the last: the caller draws at least those boxes.
    std::optional<std::vector<PixelBox>> finish();
    // Between finish and the next begin: the last list's piece at `index` now has this look. When
    // the look differs, its old and its new box go to `changed` and the piece takes the new ones (the
    // box around the list grows to hold it). For a list whose pieces stayed and kept their order,
    // where the caller knows which pieces may have changed.
    template <class BoxOf>
    void restyle(std::size_t index, std::uint64_t look, BoxOf box, std::vector<PixelBox>& changed) {
        Piece& piece = last_[index];
        if (piece.look == look) return;
        note(changed, piece.box);
        piece.look = look;
        piece.box = box();
        note(changed, piece.box);
        covers_ = covers_.joined(piece.box);
    }
    // The last list, in drawing order, and the box around all of it.
    const std::vector<Piece>& pieces() const { return last_; }
    PixelBox covers() const { return covers_; }
    bool known() const { return known_; }
    // The surface no longer holds the last list: the next finish tells everything.
    void forget() { known_ = false; }

  private:
    // Boxes of pieces that draw nothing are left out.
    static void note(std::vector<PixelBox>& boxes, const PixelBox& box) {
        if (!box.empty()) boxes.push_back(box);
    }
    // The last list's entry of this key not yet matched in this frame, or -1.
    std::ptrdiff_t match(const void* key);
    void keep(std::ptrdiff_t index);

    std::vector<Piece> current_, last_;
    std::vector<char> matched_;
    std::vector<PixelBox> changed_;
    std::unordered_map<const void*, std::size_t> lastByKey_;
    bool indexed_ = false;
    std::size_t next_ = 0;         // where the last list is expected to go on
    std::ptrdiff_t lastKept_ = -1; // the last list's index of the last piece that stayed the same
    bool reordered_ = false;
    PixelBox covers_;
    bool known_ = false;
};

} // namespace platform
