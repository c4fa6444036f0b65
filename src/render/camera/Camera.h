// Maps world coordinates in tiles to screen pixels and back. The owner sets the inputs (the tile
// point to centre, the tile area to fit, the scale mode, the screen size and its safe area) and
// reads the derived scale, offsets, matrices and covered tiles; these are recomputed lazily, on the
// first read after any input changed, so inputs may be tweened freely.
#pragma once

#include <optional>
#include <string>

#include "model/Bounds.h"
#include "platform/TweenProperty.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "render/camera/CameraScaleMode.h"

namespace camera {

class Camera {
  public:
    Camera() = default;
    virtual ~Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Inputs.
    CameraScaleMode scaleMode = CameraScaleMode::Minimum;
    // The tile point shown at the centre of the safe area.
    double x = 0;
    double y = 0;
    // The tile area to fit.
    double width = 9;
    double height = 8;
    // Screen size in pixels.
    double screenWidth = 1;
    double screenHeight = 1;
    // The safe area in screen pixels; owners copy values into this instance.
    platform::Rectangle screenSafeArea;

    // Copies the other camera's inputs (not its derived values).
    virtual void copyFrom(const Camera& other);
    virtual platform::Point toScreen(const platform::Point& tile);
    virtual platform::Rectangle toScreenRectangle(const platform::Rectangle& tiles);
    virtual platform::Point toTile(const platform::Point& pixel);
    virtual platform::Rectangle toTileRectangle(const platform::Rectangle& pixels);
    // The column and row of the tile under a screen point (rounded down).
    virtual int32_t toTileX(double screenX, double screenY);
    virtual int32_t toTileY(double screenX, double screenY);
    // Recomputes when an input changed since the last computation.
    virtual void recalculate();
    virtual void doRecalculate();
    // The larger of a and b under Maximum, the smaller under Minimum.
    virtual double chooseScale(double a, double b) const;

    // The tiles the whole screen covers (a tile partly on screen counts). The same object for the
    // camera's life; copy it to keep a value.
    virtual const Bounds& get_bounds();
    // Screen to tiles.
    virtual const platform::Matrix& get_inverseMatrix();
    // Tiles to screen: screen = tile * scale + offset.
    virtual const platform::Matrix& get_matrix();
    virtual double get_offsetX();
    virtual double get_offsetY();
    // Pixels per tile.
    virtual double get_scale();

    // A tween property for "x", "y", "width" or "height"; the camera must outlive the tween.
    platform::TweenProperty tweenProperty(const std::string& name, double end);

  private:
    bool inputsChanged() const;

    Bounds _bounds;
    platform::Matrix _inverseMatrix;
    platform::Matrix _matrix;
    double _offsetX = 0;
    double _offsetY = 0;
    double _scale = 0;
    // The last scale that was finite and positive; a screen or safe area of no size, or a tile
    // area of no size, would otherwise divide by zero and fill the matrices with infinities.
    double usableScale_ = 1;

    std::optional<CameraScaleMode> lastScaleMode;
    double lx = -1;
    double ly = 0;
    double lw = 0;
    double lh = 0;
    double lsw = 0;
    double lsh = 0;
    platform::Rectangle lastScreenSafeArea;
};

} // namespace camera
