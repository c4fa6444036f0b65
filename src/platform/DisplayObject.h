// A node of the display list: position, scale, rotation, alpha, visibility and colour, combined
// down the tree; bounds and hit testing; the tweenable properties. Held by std::shared_ptr; the
// parent and stage links are raw back references. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/TweenProperty.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObjectContainer;
class DisplayRenderer;
class Stage;

class DisplayObject : public EventDispatcher {
  public:
    DisplayObject() = default;
    ~DisplayObject() override = default;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    double x() const { return matrix_.tx; }
    double y() const { return matrix_.ty; }
    void setX(double v) { matrix_.tx = v; }
    void setY(double v) { matrix_.ty = v; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    // Degrees, clockwise on screen.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);

    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v; }
    bool visible() const { return visible_; }
    // Switching visibility also asks for a fresh cached bitmap (see cacheAsBitmap).
    void setVisible(bool v) {
        if (v == visible_) return;
        visible_ = v;
        ++cacheVersion_;
    }
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }

    // The local transform (scale, rotation, then position); setting it keeps skew exactly.
    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& m);
    // The colour transform of this object alone (alpha is kept apart, in alpha()).
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; }

    // When set, the object and its children are drawn once into a texture, which is shown in their
    // place (with this object's own alpha and colour, and its ancestors', applied to the whole). The
    // texture is drawn again when anything below changes (content, placement, alpha, colour,
    // visibility, children), when the object's place or scale on screen changes, and when its own
    // visibility is switched (false, then true again, redraws it). A subtree holding a GL view is
    // drawn directly, as its callback draws straight to the screen.
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v) {
        cacheAsBitmap_ = v;
        ++cacheVersion_;
    }
    // Grows whenever this object asks for its cached bitmap to be drawn again.
    std::uint64_t cacheVersion() const { return cacheVersion_; }
    // Grows (or changes) whenever what this object itself draws changes: graphics, bitmap, text.
    virtual std::uint64_t contentVersion() const { return 0; }

    // Local to stage coordinates, through every ancestor.
    Matrix concatenatedMatrix() const;
    // This object's colour transform with its alpha, combined with every ancestor's.
    ColorTransform concatenatedColorTransform() const;
    // alpha multiplied down from the root.
    double concatenatedAlpha() const;
    // Visible itself and through every ancestor.
    bool visibleOnStage() const;

    Point localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }
    Point globalToLocal(const Point& p) const { return concatenatedMatrix().inverted().transformPoint(p); }

    // Bounds of what this object and its children draw, in targetSpace's coordinates (stage
    // coordinates when targetSpace is null).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // Bounds in this object's own coordinates.
    Rectangle localBounds() const;
    // Size in the parent's coordinates; setting it scales the object.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double v);
    virtual void setHeight(double v);

    // Whether the stage point lies on this object (its bounds, or its shape when shapeFlag).
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;

    DisplayObjectContainer* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    // Same object, shared (null when it is not held by a shared_ptr).
    std::shared_ptr<DisplayObject> self() {
        return std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
    }

    // Tween properties by name: "x", "y", "scaleX", "scaleY", "rotation", "alpha" (drives
    // visible), "width", "height". Throws platform::Error for another name. Use with this object as
    // the tween target:  Tween::tween(obj, 0.5, obj->tweenProperties({{"alpha", 0}}));
    std::vector<TweenProperty> tweenProperties(std::initializer_list<std::pair<std::string, double>> ends);
    TweenProperty tweenProperty(const std::string& name, double end);
    // A tint towards rgb whose strength (0..1) is tweened, through the colour transform.
    TweenProperty tintProperty(std::uint32_t rgb, double endStrength);

    // Content hit test in local coordinates; shapes and text override.
    virtual bool hitContent(double localX, double localY, bool shapeFlag) const;
    // What this object itself draws (not its children), in local coordinates.
    virtual Rectangle contentBounds() const { return {}; }
    // Draws this object's own content; `world` and `color` are its concatenated matrix and colour.
    virtual void renderContent(DisplayRenderer&, const Matrix& world, const ColorTransform& color) {
        (void)world;
        (void)color;
    }
    // Whether the object itself can be a mouse target (containers and text fields); the hits of
    // other objects (shapes, bitmaps) go to their nearest interactive ancestor.
    virtual bool isInteractive() const { return false; }
    // Children for traversal (containers override).
    virtual const std::vector<std::shared_ptr<DisplayObject>>* childList() const { return nullptr; }

  protected:
    EventDispatcher* eventParent() const override;

  private:
    friend class DisplayObjectContainer;
    friend class Stage;
    void updateLinear();

    std::string name_;
    Matrix matrix_;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool cacheAsBitmap_ = false;
    std::uint64_t cacheVersion_ = 0;
    ColorTransform colorTransform_;
    double tintStrength_ = 0;
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
};

} // namespace platform
