// Comparing the pieces of two frames as the new one is listed.
#include "platform/DrawnRecord.h"

namespace platform {

void DrawnRecord::begin() {
    current_.clear();
    changed_.clear();
    matched_.assign(known_ ? last_.size() : 0, 0);
    lastByKey_.clear();
    indexed_ = false;
    next_ = 0;
    lastKept_ = -1;
    reordered_ = false;
}

std::ptrdiff_t DrawnRecord::match(const void* key) {
    if (!known_) return -1;
    std::size_t found = last_.size();
    // Frames mostly list the same pieces in the same order: try the next one first.
    if (next_ < last_.size() && !matched_[next_] && last_[next_].key == key) {
        found = next_;
    } else {
        if (!indexed_) {
            // Later entries win, so a key listed twice matches its last entry first.
            for (std::size_t i = 0; i < last_.size(); ++i)
                lastByKey_[last_[i].key] = i;
            indexed_ = true;
        }
        auto it = lastByKey_.find(key);
        if (it == lastByKey_.end() || matched_[it->second]) return -1;
        found = it->second;
    }
    matched_[found] = 1;
    next_ = found + 1;
    return static_cast<std::ptrdiff_t>(found);
}

void DrawnRecord::keep(std::ptrdiff_t index) {
    if (index < lastKept_) reordered_ = true;
    lastKept_ = index;
}

std::optional<std::vector<PixelBox>> DrawnRecord::finish() {
    std::optional<std::vector<PixelBox>> changed;
    if (known_ && !reordered_) {
        for (std::size_t i = 0; i < last_.size(); ++i)
            if (!matched_[i]) note(changed_, last_[i].box);
        changed = std::move(changed_);
    }
    changed_.clear();
    std::swap(current_, last_);
    covers_ = {};
    for (const Piece& piece : last_)
        covers_ = covers_.joined(piece.box);
    known_ = true;
    return changed;
}

} // namespace platform
