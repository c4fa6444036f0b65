// A display object with ordered children: later children draw over earlier ones. Adding a child
// that has a parent moves it; attaching to or detaching from the stage sends addedToStage /
// removedFromStage to the whole subtree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
  public:
    // Children kept elsewhere are left with no parent.
    ~DisplayObjectContainer() override;

    // Re-adding a child of this container moves it to the top.
    std::shared_ptr<DisplayObject> addChild(const std::shared_ptr<DisplayObject>& child);
    // Throws platform::Error when index is outside 0..numChildren.
    std::shared_ptr<DisplayObject> addChildAt(const std::shared_ptr<DisplayObject>& child, int index);
    // Throws platform::Error when child is not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();

    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // -1 when it is not a child (the framework throws; callers here test first).
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    void swapChildren(const std::shared_ptr<DisplayObject>& a, const std::shared_ptr<DisplayObject>& b);
    // True for the container itself and any descendant.
    bool contains(const DisplayObject* object) const;

    // When false, clicks on children target this container instead.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    const std::vector<std::shared_ptr<DisplayObject>>* childList() const override { return &children_; }
    bool isInteractive() const override { return true; }

  private:
    friend class Stage;
    void detach(std::size_t index);

    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

} // namespace platform
