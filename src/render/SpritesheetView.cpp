// Sprite views: draw-order keys, covered cells, tint, and the animation operations handed to the
// view's animator.
#include "render/SpritesheetView.h"

#include "model/EntityType.h"
#include "platform/Error.h"
#include "render/AnimatorQueue.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"

// Keeps a view's derived values in step with its cell and type: the setters rebuild z as 100 times
// the row plus a type offset and move bounds to the cell. The constructor picks the first frame,
// runs the setters, makes the animator, then copies the sheet's size entry if there is one.
// Animation calls go straight to that animator, and those that can be chained hand back an
// AnimatorQueue.
const std::shared_ptr<const Bounds> SpritesheetView::DEFAULT_BOUNDS =
    std::make_shared<const Bounds>(0, 0, 1, 1);

SpritesheetView::SpritesheetView(std::shared_ptr<Spritesheet> sheet, std::int32_t type_) {
    // The frame is taken first, because the move on the next line empties sheet.
    if (sheet && !sheet->frames.empty()) frame = sheet->frames.front();
    spritesheet = std::move(sheet);
    set_x(0);
    set_y(0);
    set_type(type_);
    animator = SpritesheetAnimator::create(this);
    if (spritesheet) {
        auto entry = EntityType::bounds.find(spritesheet->name);
        if (entry != EntityType::bounds.end()) {
            boundsReference = entry->second;
            // The copy needs no shift, since the view is still at cell 0, 0. Later moves add the
            // cell to boundsReference, so the offsets never accumulate.
            bounds = *entry->second;
        }
    }
}

SpritesheetView::~SpritesheetView() {
    // The animator is shared and may outlive the view, so its back pointer is cleared here.
    if (animator) animator->view = nullptr;
}

// Rows are 100 apart, so an offset above 100 reaches into later rows: dirt in row 2 gets 200 + 303
// = 503, above a default type in row 4 (500) but below the player there (508). The cast lets
// labels with the top bit set match negative types.
int SpritesheetView::zTypeOf(std::int32_t t) {
    switch (static_cast<std::uint32_t>(t)) {
    case 0x00000006:
        return -100; // player_path
    case 0x80000008:
        return 0;    // sludge
    case 0x80000002: // snow
    case 0x80000007: // blobs
    case 0x00000005:
        return 101;  // snowball_path_large
    case 0x08000003: // large
    case 0x48000003:
        return 102; // dizedur
    case 0x00000004:
        return 103; // snowball_path_medium
    case 0x08000002:
        return 104; // medium
    case 0x00000003:
        return 105; // snowball_path_small
    case 0x08000001:
        return 106; // small
    case 0x0000000B:
        return 107; // snowball_path_important
    case 0x00100001:
        return 108; // player
    case 0x40000001:
        return 109; // hedge
    case 0x48080002:
        return 110; // dizedur_middle
    case 0x48080001:
        return 111; // dizedur_head
    case 0x00080009:
        return 112;  // butterfly
    case 0x80000001: // grass
    case 0x80000004:
        return 202; // path
    case 0x80000003:
        return 303; // dirt
    default:
        return (static_cast<std::uint32_t>(t) & 0x00040000u) != 0 ? 109 : 100; // topiary like hedges
    }
}

std::int32_t SpritesheetView::set_type(std::int32_t value) {
    type = value;
    zType = zTypeOf(value);
    z = zType + zY;
    return value;
}

int SpritesheetView::set_x(int value) {
    x = value;
    if (bounds) bounds->x = value + boundsReference->x;
    return value;
}

int SpritesheetView::set_y(int value) {
    y = value;
    // Widened before multiplying: row 30,000,000 gives 3,000,000,000, too large for 32 bits.
    zY = 100 * static_cast<std::int64_t>(value);
    z = zY + zType;
    if (bounds) bounds->y = value + boundsReference->y;
    return value;
}

bool SpritesheetView::is(std::int32_t mask) const {
    // Tested first, because the low 16 bits of -1 are set and would otherwise demand an equal
    // type.
    if (mask == -1) return true;
    // For type 0x48080001, mask 0x08000000 matches by its shared flag, but 0x08000001 does not, as
    // it has an index and differs. Mask 0 matches nothing.
    if ((mask & 0xFFFF) != 0) return type == mask;
    return (mask & type) != 0;
}

bool SpritesheetView::intersects(const Bounds& a) const {
    if (bounds) {
        const Bounds& b = *bounds;
        // Edges are half-open, so areas that only touch do not meet: x 0 with width 2 against x 2
        // compares 2 < 2.
        return std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
               std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height);
    }
    return a.x <= x && x < a.x + a.width && a.y <= y && y < a.y + a.height;
}

std::shared_ptr<AnimatorQueue> SpritesheetView::call(std::function<void()> callback) {
    return animator->call(std::move(callback));
}

std::shared_ptr<AnimatorQueue> SpritesheetView::idle(const std::string& name, std::optional<int> offset,
                                                     std::optional<bool> fast) {
    return animator->idle(name, offset, fast);
}

std::shared_ptr<AnimatorQueue> SpritesheetView::play(const std::string& name, std::optional<int> offset,
                                                     std::optional<bool> fast) {
    return animator->play(name, offset, fast);
}

std::shared_ptr<AnimatorQueue> SpritesheetView::reverse(const std::string& name, std::optional<int> offset,
                                                        std::optional<bool> fast) {
    return animator->reverse(name, offset, fast);
}

void SpritesheetView::still(const std::string& name, std::optional<int> frame_) {
    animator->still(name, frame_);
}

void SpritesheetView::stop() {
    animator->stop();
}

std::shared_ptr<AnimatorQueue> SpritesheetView::queue() {
    return animator->queue;
}

std::vector<platform::TweenProperty>
SpritesheetView::tweenProperties(std::initializer_list<std::pair<std::string, double>> ends) {
    std::vector<platform::TweenProperty> properties;
    for (const auto& [name, end] : ends) {
        LookProperty<double>* field = name == "alpha"     ? &alpha
                                      : name == "offsetX" ? &offsetX
                                      : name == "offsetY" ? &offsetY
                                                          : nullptr;
        if (!field) throw platform::Error("A sprite view has no tween property " + name);
        // The closures point into this view, so they must not be used after it is gone. Writing
        // through the LookProperty stamps the view whenever a tween step changes the value.
        properties.push_back(
            {name, [field] { return field->get(); }, [field](double v) { *field = v; }, end, {}});
    }
    return properties;
}

void SpritesheetView::color(std::uint32_t rgb) {
    // 0xFF8000 gives 1.0, about 0.502 and 0; bits above the low 24 are ignored.
    red = ((rgb >> 16) & 0xFF) / 255.0;
    green = ((rgb >> 8) & 0xFF) / 255.0;
    blue = (rgb & 0xFF) / 255.0;
}
