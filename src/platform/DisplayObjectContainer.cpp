// Child management and the stage attach/detach notifications.
#include "platform/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/Error.h"
#include "platform/Stage.h"

namespace platform {

// Keeps an ordered list of owned children in step with their raw parent and stage links, and
// dispatches events around each change. addChild leads to addChildAt, while removeChild and
// removeChildren lead to removeChildAt, which finishes in detach. Adding sets the links before its
// events go out, and removing clears them afterwards, so listeners can still reach the parent and
// stage. Listeners may change the tree in the middle of either operation, which is why state is
// checked again after dispatching.
DisplayObjectContainer::~DisplayObjectContainer() {
    // A child still held elsewhere (a closing menu, a tween's target) outlives this container: it
    // must not keep pointing at it.
    for (const auto& child : children_)
        if (child && child->parent_ == this) child->parent_ = nullptr;
}

namespace {

// Lists parents before their children. The shared pointers keep every node alive while listeners
// rearrange the tree the list was taken from.
void collect(const std::shared_ptr<DisplayObject>& object, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(object);
    if (auto* kids = object->childList())
        for (const auto& c : *kids)
            collect(c, out);
}

} // namespace

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(const std::shared_ptr<DisplayObject>& child) {
    int index = numChildren();
    // A child already here does not raise the count, so with three children the top index is 2.
    // setChildIndex would reject 3.
    if (child && child->parent_ == this) --index;
    return addChildAt(child, index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child,
                                                                  int index) {
    if (!child) throw Error("Cannot add a null display object");
    if (child.get() == this) throw Error("Cannot add a display object to itself");
    // Such a cycle would make the loops that climb parent links run forever.
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()); c && c->contains(this))
        throw Error("Cannot add a display object to one of its descendants");
    // A move within the same container only reorders: no events are sent, and the highest index
    // allowed is numChildren() - 1.
    if (child->parent_ == this) {
        setChildIndex(child, index);
        return child;
    }
    if (index < 0 || index > numChildren()) throw Error("Child index out of range: " + std::to_string(index));
    if (child->parent_) {
        child->parent_->removeChild(child);
        // Listeners called by the removal may have shrunk this container, so an index of 3 with
        // two children left becomes 2.
        index = std::min(index, numChildren());
    }
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;

    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // An ADDED listener may already have taken the child off again, so its parent is tested before
    // the stage is handed down.
    if (stage_ && child->parent_ == this) {
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collect(child, subtree);
        // The whole subtree gets its stage before the first event, so a listener on one node finds
        // the others attached too.
        for (auto& o : subtree)
            o->stage_ = stage_;
        // A copy is compared below because a listener may detach this container, which clears
        // stage_.
        Stage* stage = stage_;
        for (auto& o : subtree) {
            if (o->stage_ != stage) continue; // taken off again by an earlier listener
            Event e(Event::ADDED_TO_STAGE);
            o->dispatchEvent(e);
        }
    }
    return child;
}

std::shared_ptr<DisplayObject>
DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    return removeChild(child.get());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    // A null pointer matches no child, so it ends in the throw below.
    int index = getChildIndex(child);
    if (index < 0) throw Error("The display object is not a child of this container");
    return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren())
        throw Error("Child index out of range: " + std::to_string(index));
    // This copy keeps the child alive once the list lets go of it, and is what the caller
    // receives.
    std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    if (child->stage_) {
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collect(child, subtree);
        for (auto& o : subtree) {
            Event e(Event::REMOVED_FROM_STAGE);
            o->dispatchEvent(e);
        }
    }
    // Listeners may have moved it meanwhile.
    int now = getChildIndex(child.get());
    // A child that is already gone is left alone, so links to a new parent survive.
    if (now >= 0) detach(static_cast<std::size_t>(now));
    return child;
}

// Sends no events and expects a valid index; removeChildAt does both jobs beforehand.
void DisplayObjectContainer::detach(std::size_t index) {
    std::shared_ptr<DisplayObject> child = children_[index];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    child->parent_ = nullptr;
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collect(child, subtree);
    for (auto& o : subtree)
        o->stage_ = nullptr;
}

void DisplayObjectContainer::removeChildren() {
    // Emptiness is tested again each round, so children added by listeners during the removal are
    // taken off too.
    while (!children_.empty())
        removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    // When names repeat, the lowest child wins.
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    int from = getChildIndex(child.get());
    if (from < 0) throw Error("The display object is not a child of this container");
    if (index < 0 || index >= numChildren())
        throw Error("Child index out of range: " + std::to_string(index));
    children_.erase(children_.begin() + from);
    // The index is the final position, counted after the erase: moving A to 2 in A, B, C gives B,
    // C, A.
    children_.insert(children_.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(const std::shared_ptr<DisplayObject>& a,
                                          const std::shared_ptr<DisplayObject>& b) {
    int ia = getChildIndex(a.get()), ib = getChildIndex(b.get());
    if (ia < 0 || ib < 0) throw Error("The display object is not a child of this container");
    // Only the order changes, so parent and stage links stay valid and no events are needed.
    std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    // Climbs from the object instead of searching the children, so the cost depends on depth, not
    // on subtree size. Null gives false.
    for (const DisplayObject* p = object; p; p = p->parent())
        if (p == this) return true;
    return false;
}

} // namespace platform
