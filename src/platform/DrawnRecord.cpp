// Comparing the pieces of two frames.
#include "platform/DrawnRecord.h"

namespace platform {

std::optional<std::vector<PixelBox>> DrawnRecord::finish() {
    std::optional<std::vector<PixelBox>> changed;
    if (known_) {
        changed.emplace();
        matched_.assign(last_.size(), 0);
        lastByKey_.clear();
        bool indexed = false;
        std::size_t next = 0;            // where the last list is expected to go on
        std::ptrdiff_t lastKept = -1;    // the last list's index of the last piece that stayed the same
        bool reordered = false;
        for (const Piece& piece : current_) {
            // Frames mostly list the same pieces in the same order: try the next one first.
            std::optional<std::size_t> found;
            if (next < last_.size() && !matched_[next] && last_[next].key == piece.key) {
                found = next;
            } else {
                if (!indexed) {
                    // Later pieces win, so a key listed twice matches its last entry first.
                    for (std::size_t i = 0; i < last_.size(); ++i)
                        lastByKey_[last_[i].key] = i;
                    indexed = true;
                }
                auto it = lastByKey_.find(piece.key);
                if (it != lastByKey_.end() && !matched_[it->second]) found = it->second;
            }
            if (!found) {
                changed->push_back(piece.box);
                continue;
            }
            const Piece& before = last_[*found];
            matched_[*found] = 1;
            next = *found + 1;
            if (before.look == piece.look) {
                if (static_cast<std::ptrdiff_t>(*found) < lastKept) reordered = true;
                lastKept = static_cast<std::ptrdiff_t>(*found);
            } else {
                changed->push_back(before.box);
                changed->push_back(piece.box);
            }
        }
        for (std::size_t i = 0; i < last_.size(); ++i)
            if (!matched_[i]) changed->push_back(last_[i].box);
        if (reordered) changed.reset();
    }
    std::swap(current_, last_);
    covers_ = {};
    for (const Piece& piece : last_)
        covers_ = covers_.joined(piece.box);
    known_ = true;
    return changed;
}

} // namespace platform
