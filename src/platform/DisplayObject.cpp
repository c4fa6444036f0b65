// Transform bookkeeping, bounds, hit tests and tween properties of display objects.
#include "platform/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/DisplayObjectContainer.h"
#include "platform/Error.h"

namespace platform {

namespace {
// Keeps a node's matrix in step with its separately stored scale and rotation, and derives
// placement, colour, bounds and hits by walking parent links upward or child lists downward. The
// scale and rotation setters rebuild the linear part of the matrix, while setMatrix goes the other
// way and derives scale and rotation from it. Tween properties wrap the same getters and setters,
// so an animated value passes through the same updates as a direct call.
constexpr double degToRad = std::numbers::pi / 180.0;
}

EventDispatcher* DisplayObject::eventParent() const {
    return parent_;
}

// Leaves tx and ty alone. Skew taken in by setMatrix is lost here, since two scales and one angle
// cannot express it. Rotation 90 with scales 2 and 3 gives a=0, b=2, c=-3, d=0, apart from
// rounding.
void DisplayObject::updateLinear() {
    const double r = rotation_ * degToRad;
    const double cs = std::cos(r), sn = std::sin(r);
    matrix_.a = cs * scaleX_;
    matrix_.b = sn * scaleX_;
    matrix_.c = -sn * scaleY_;
    matrix_.d = cs * scaleY_;
}

void DisplayObject::setScaleX(double v) {
    scaleX_ = v;
    updateLinear();
}

void DisplayObject::setScaleY(double v) {
    scaleY_ = v;
    updateLinear();
}

void DisplayObject::setRotation(double degrees) {
    // fmod keeps the sign of its input and stays within one turn, so a single correction is enough
    // to land in -180..180: 270 becomes -90 and -200 becomes 160.
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    rotation_ = degrees;
    updateLinear();
}

void DisplayObject::setMatrix(const Matrix& m) {
    matrix_ = m;
    scaleX_ = std::hypot(m.a, m.b);
    scaleY_ = std::hypot(m.c, m.d);
    // hypot drops the sign, so mirroring is recorded on scaleY alone. A horizontal flip (a=-1,
    // d=1) reads back as scaleX 1, scaleY -1 and rotation 180, which describes the same matrix.
    if (m.determinant() < 0) scaleY_ = -scaleY_;
    rotation_ = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) / degToRad;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix_;
    for (const DisplayObject* p = parent_; p; p = p->parent_)
        m.concat(p->matrix_);
    return m;
}

ColorTransform DisplayObject::concatenatedColorTransform() const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* p = this; p; p = p->parent_)
        chain.push_back(p);
    ColorTransform ct;
    // Combined from the root down, the opposite direction to concatenatedMatrix, with each node's
    // alpha folded into its multiplier first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        ColorTransform own = (*it)->colorTransform_;
        own.alphaMultiplier *= (*it)->alpha_;
        ct.concat(own);
    }
    return ct;
}

double DisplayObject::concatenatedAlpha() const {
    double a = 1;
    for (const DisplayObject* p = this; p; p = p->parent_)
        a *= p->alpha_;
    return a;
}

bool DisplayObject::visibleOnStage() const {
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (!p->visible_) return false;
    return true;
}

namespace {
// Bounds of object and its subtree, in the space `toSpace` maps object's local coordinates to.
Rectangle subtreeBounds(const DisplayObject& object, const Matrix& toSpace) {
    Rectangle r;
    Rectangle content = object.contentBounds();
    if (!content.isEmpty()) r = toSpace.transformBounds(content);
    if (auto* kids = object.childList()) {
        for (const auto& child : *kids) {
            // The child's own matrix applies first, then the mapping of its parent. Each content
            // box is thus transformed once, straight into the target space, instead of boxing
            // boxes at every level.
            Matrix m = child->matrix();
            m.concat(toSpace);
            r = r.unionWith(subtreeBounds(*child, m));
        }
    }
    return r;
}
} // namespace

Rectangle DisplayObject::localBounds() const {
    return subtreeBounds(*this, Matrix());
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Matrix m = concatenatedMatrix();
    // Goes up to the stage and back down through the target's inverse, so the target need not be
    // an ancestor.
    if (targetSpace) m.concat(targetSpace->concatenatedMatrix().inverted());
    return subtreeBounds(*this, m);
}

double DisplayObject::width() const {
    return matrix_.transformBounds(localBounds()).width;
}
double DisplayObject::height() const {
    return matrix_.transformBounds(localBounds()).height;
}

// Local width excludes this object's own scale, so the quotient replaces scaleX rather than
// multiplying it: local width 50 set to 100 gives scaleX 2. An object of zero width keeps its
// scale, avoiding a division by zero.
void DisplayObject::setWidth(double v) {
    const double w = localBounds().width;
    if (w != 0) setScaleX(v / w);
}

void DisplayObject::setHeight(double v) {
    const double h = localBounds().height;
    if (h != 0) setScaleY(v / h);
}

bool DisplayObject::hitContent(double localX, double localY, bool) const {
    return contentBounds().contains(localX, localY);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) return getBounds(nullptr).contains(stageX, stageY);
    // The stage point is converted afresh for each node in the recursion, so children receive
    // stage coordinates, not local ones.
    Point local = globalToLocal({stageX, stageY});
    if (hitContent(local.x, local.y, true)) return true;
    if (auto* kids = childList())
        for (const auto& child : *kids)
            if (child->hitTestPoint(stageX, stageY, true)) return true;
    return false;
}

TweenProperty DisplayObject::tweenProperty(const std::string& name, double end) {
    // The lambdas capture this raw pointer, which does not keep the object alive: it must outlive
    // the use of the property.
    DisplayObject* o = this;
    auto make = [&](auto get, auto set) { return TweenProperty{name, get, set, end, {}}; };
    if (name == "x") return make([o] { return o->x(); }, [o](double v) { o->setX(v); });
    if (name == "y") return make([o] { return o->y(); }, [o](double v) { o->setY(v); });
    if (name == "scaleX") return make([o] { return o->scaleX(); }, [o](double v) { o->setScaleX(v); });
    if (name == "scaleY") return make([o] { return o->scaleY(); }, [o](double v) { o->setScaleY(v); });
    if (name == "rotation") return make([o] { return o->rotation(); }, [o](double v) { o->setRotation(v); });
    if (name == "width") return make([o] { return o->width(); }, [o](double v) { o->setWidth(v); });
    if (name == "height") return make([o] { return o->height(); }, [o](double v) { o->setHeight(v); });
    if (name == "alpha") {
        auto p = make([o] { return o->alpha(); }, [o](double v) { o->setAlpha(v); });
        p.setVisible = [o](bool v) { o->setVisible(v); };
        return p;
    }
    throw Error("Display objects have no tweenable property " + name);
}

std::vector<TweenProperty>
DisplayObject::tweenProperties(std::initializer_list<std::pair<std::string, double>> ends) {
    std::vector<TweenProperty> props;
    // An unknown name throws out of the loop, so the caller never gets a partial list.
    for (const auto& [name, end] : ends)
        props.push_back(tweenProperty(name, end));
    return props;
}

TweenProperty DisplayObject::tintProperty(std::uint32_t rgb, double endStrength) {
    DisplayObject* o = this;
    return TweenProperty{"tint",
                         [o] { return o->tintStrength_; },
                         [o, rgb](double strength) {
                             // Stored on the object so that a later tint tween starts from the
                             // current strength.
                             o->tintStrength_ = strength;
                             ColorTransform t = ColorTransform::tint(rgb, strength);
                             // The new tint replaces the whole transform, so the alpha parts are
                             // carried over by hand. Earlier red, green and blue settings are not
                             // kept.
                             t.alphaMultiplier = o->colorTransform_.alphaMultiplier;
                             t.alphaOffset = o->colorTransform_.alphaOffset;
                             o->colorTransform_ = t;
                         },
                         endStrength,
                         {}};
}

} // namespace platform
