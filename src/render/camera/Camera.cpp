// The tile-to-screen transform, recomputed on demand.
#include "render/camera/Camera.h"

#include <cmath>
#include <limits>

#include "platform/Error.h"

namespace camera {

namespace {

// A tile coordinate rounded to an int32, saturating, so an absurd input cannot overflow.
int32_t toTileInt(double v) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (v <= lo) return std::numeric_limits<int32_t>::min();
    if (v >= hi) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

} // namespace

void Camera::copyFrom(const Camera& other) {
    scaleMode = other.scaleMode;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    screenWidth = other.screenWidth;
    screenHeight = other.screenHeight;
    screenSafeArea.setTo(other.screenSafeArea.x, other.screenSafeArea.y, other.screenSafeArea.width,
                         other.screenSafeArea.height);
}

platform::Point Camera::toScreen(const platform::Point& tile) {
    return get_matrix().transformPoint(tile);
}

platform::Point Camera::toTile(const platform::Point& pixel) {
    return get_inverseMatrix().transformPoint(pixel);
}

// Two opposite corners are enough because the matrix only scales and moves. At scale 50 with both
// offsets 10, tiles (1, 2) sized 3 by 1 map to (60, 110) and (210, 160), so 150 by 50 pixels.
platform::Rectangle Camera::toScreenRectangle(const platform::Rectangle& tiles) {
    const platform::Matrix& m = get_matrix();
    platform::Point p1 = m.transformPoint({tiles.left(), tiles.top()});
    platform::Point p2 = m.transformPoint({tiles.right(), tiles.bottom()});
    return {p1.x, p1.y, p2.x - p1.x, p2.y - p1.y};
}

platform::Rectangle Camera::toTileRectangle(const platform::Rectangle& pixels) {
    const platform::Matrix& m = get_inverseMatrix();
    platform::Point p1 = m.transformPoint({pixels.left(), pixels.top()});
    platform::Point p2 = m.transformPoint({pixels.right(), pixels.bottom()});
    return {p1.x, p1.y, p2.x - p1.x, p2.y - p1.y};
}

int32_t Camera::toTileX(double screenX, double screenY) {
    const platform::Matrix& m = get_inverseMatrix();
    // The cast in toTileInt cuts towards zero, so floor comes first: -0.3 must give column -1, not
    // 0.
    return toTileInt(std::floor(m.a * screenX + m.c * screenY + m.tx));
}

int32_t Camera::toTileY(double screenX, double screenY) {
    const platform::Matrix& m = get_inverseMatrix();
    return toTileInt(std::floor(m.b * screenX + m.d * screenY + m.ty));
}

// lastScaleMode starts empty, so the first call reports a change whatever the inputs are.
bool Camera::inputsChanged() const {
    // Written as negated equalities so that a NaN counts as a change.
    return scaleMode != lastScaleMode || !(lx == x) || !(ly == y) || !(lw == width) || !(lh == height) ||
           !(lsw == screenWidth) || !(lsh == screenHeight) || !lastScreenSafeArea.equals(screenSafeArea);
}

void Camera::recalculate() {
    if (inputsChanged()) doRecalculate();
}

double Camera::chooseScale(double a, double b) const {
    if (scaleMode == CameraScaleMode::Maximum) return a > b ? a : b;
    return a < b ? a : b;
}

void Camera::doRecalculate() {
    lastScaleMode = scaleMode;
    lx = x;
    ly = y;
    lw = width;
    lh = height;
    lsw = screenWidth;
    lsh = screenHeight;
    lastScreenSafeArea.setTo(screenSafeArea.x, screenSafeArea.y, screenSafeArea.width, screenSafeArea.height);

    // A safe area of 900 by 640 over 9 by 8 tiles gives 100 and 80: Minimum takes 80, Maximum 100.
    const double sx = screenSafeArea.width / width;
    const double sy = screenSafeArea.height / height;
    double scale = chooseScale(sx, sy);
    // The finite test also rejects the NaN of 0 / 0. A positive scale keeps the matrix invertible
    // and the divisions by _scale below defined.
    if (std::isfinite(scale) && scale > 0)
        usableScale_ = scale;
    else
        scale = usableScale_;
    _scale = scale;
    // Puts tile x at the safe area's middle: from 0 to 900 at scale 80 with x 4.5, the offset is
    // 450 - 360 = 90.
    _offsetX = (screenSafeArea.left() + screenSafeArea.right()) * 0.5 - _scale * x;
    _offsetY = (screenSafeArea.top() + screenSafeArea.bottom()) * 0.5 - _scale * y;

    _matrix.identity();
    // Scaling comes before moving, so the offsets stay in pixels; the other way round they would
    // be multiplied by the scale.
    _matrix.scale(_scale, _scale);
    _matrix.translate(_offsetX, _offsetY);
    _inverseMatrix = _matrix;
    _inverseMatrix.invert();

    // Bounds span the whole screen, not just the safe area. For a screen 900 wide in the example
    // above, cx is 4.5 and hw 5.625, so the columns run from floor(-1.125) = -2 to ceil(10.125) =
    // 11, a width of 13.
    const double half = 0.5 / _scale;
    const double hw = half * screenWidth;
    const double cx = (screenWidth * 0.5 - _offsetX) / _scale;
    const double hh = half * screenHeight;
    const double cy = (screenHeight * 0.5 - _offsetY) / _scale;
    _bounds.x = toTileInt(std::floor(cx - hw));
    _bounds.y = toTileInt(std::floor(cy - hh));
    // Measured from the rounded-down x, which must therefore be set first.
    _bounds.width = toTileInt(std::ceil(cx + hw) - _bounds.x);
    _bounds.height = toTileInt(std::ceil(cy + hh) - _bounds.y);
}

const Bounds& Camera::get_bounds() {
    recalculate();
    return _bounds;
}

const platform::Matrix& Camera::get_inverseMatrix() {
    recalculate();
    return _inverseMatrix;
}

const platform::Matrix& Camera::get_matrix() {
    recalculate();
    return _matrix;
}

double Camera::get_offsetX() {
    recalculate();
    return _offsetX;
}

double Camera::get_offsetY() {
    recalculate();
    return _offsetY;
}

double Camera::get_scale() {
    recalculate();
    return _scale;
}

// The tween reads and writes the input field itself through a pointer, so each step is picked up
// by the next read of a derived value.
platform::TweenProperty Camera::tweenProperty(const std::string& name, double end) {
    double* field = name == "x"        ? &x
                    : name == "y"      ? &y
                    : name == "width"  ? &width
                    : name == "height" ? &height
                                       : nullptr;
    if (!field) throw platform::Error("Cameras have no tweenable property " + name);
    return platform::TweenProperty{
        name, [field] { return *field; }, [field](double v) { *field = v; }, end, {}};
}

} // namespace camera
