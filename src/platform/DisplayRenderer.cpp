// The display-list walk, the bitmap texture cache and the cached bitmaps of cacheAsBitmap objects.
#include "platform/DisplayRenderer.h"

#include <cmath>
#include <cstring>

#include "platform/DisplayObject.h"
#include "platform/Fingerprint.h"
#include "platform/GLViewChanges.h"
#include "platform/OpenGLView.h"
#include "platform/Stage.h"
#include "platform/gl/GL.h"

namespace platform {

// A plain render walks the display list once, while renderChanges first lists every piece in the
// record, compares it with the last frame and then walks the list once for each box to draw.
// Listing and drawing share placeOf and planCache, so both reach the same decisions about an
// object. Both caches are keyed by raw address and hold weak owners, so they keep nothing alive
// and must check the owner before trusting an entry. Each frame starts by dropping entries whose
// owner died.
DisplayRenderer::DisplayRenderer() = default;

DisplayRenderer::~DisplayRenderer() {
    if (gl::isInstalled()) release();
}

void DisplayRenderer::release() {
    for (auto& [key, entry] : textures_)
        painter_.deleteTexture(entry.texture);
    textures_.clear();
    for (auto& [key, entry] : caches_)
        painter_.deleteTexture(entry.texture);
    caches_.clear();
    // The painter goes last, because the deletes above go through it.
    painter_.release();
}

// Runs before a frame's first pass, when no draw is using a texture reference. Going on from what
// erase returns keeps the iterator valid.
void DisplayRenderer::dropDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            painter_.deleteTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = caches_.begin(); it != caches_.end();) {
        if (it->second.owner.expired()) {
            painter_.deleteTexture(it->second.texture);
            it = caches_.erase(it);
        } else {
            ++it;
        }
    }
}

const gl::Texture& DisplayRenderer::texture(const std::shared_ptr<BitmapData>& bitmap) {
    auto found = textures_.find(bitmap.get());
    // An entry whose bitmap died and whose address was reused belongs to no one.
    if (found != textures_.end() && found->second.owner.expired()) {
        painter_.deleteTexture(found->second.texture);
        textures_.erase(found);
        found = textures_.end();
    }
    if (found == textures_.end()) {
        CachedTexture entry{bitmap, bitmap->version(), painter_.createTexture(*bitmap)};
        // Map nodes stay put when others are added, so the returned reference holds until this
        // entry is erased.
        return textures_.emplace(bitmap.get(), entry).first->second.texture;
    }
    // Only a changed version uploads pixels again, into the same texture, so an unchanged bitmap
    // costs one lookup.
    if (found->second.version != bitmap->version()) {
        painter_.updateTexture(found->second.texture, *bitmap);
        found->second.version = bitmap->version();
    }
    return found->second.texture;
}

void DisplayRenderer::render(Stage& stage, int width, int height) {
    dropDeadTextures();
    drawn_ = 0;
    pass(stage, width, height, std::nullopt);
}

void DisplayRenderer::pass(Stage& stage, int width, int height, const std::optional<PixelBox>& clip) {
    viewport_ = Rectangle(0, 0, width, height);
    clip_ = clip;
    std::optional<Rectangle> area;
    if (clip) area = Rectangle(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    // Comes before the visibility test, so a hidden stage still gives a frame, cleared to the
    // stage colour.
    painter_.beginFrame(width, height, stage.color(), area);
    if (stage.visible()) {
        Matrix root = stage.matrix();
        ColorTransform rootColor = stage.colorTransform();
        rootColor.alphaMultiplier *= stage.alpha();
        if (auto* kids = stage.childList()) {
            // A copy: a GL view's callback may change the display list.
            auto children = *kids;
            for (auto& child : children)
                renderObject(*child, root, rootColor);
        }
    }
    clip_.reset();
}

std::vector<PixelBox> DisplayRenderer::renderChanges(Stage& stage, int width, int height, bool whole,
                                                     bool partial) {
    dropDeadTextures();
    // Reset here and not in pass, so a frame drawn in three boxes adds up the objects of three
    // walks.
    drawn_ = 0;
    width_ = width;
    height_ = height;
    // Advances even when nothing gets drawn. Drawers asked for changes while listing and views
    // drawn in a clipped pass see the same number.
    ++frameNumber_;
    // What decides every pixel at once.
    Fingerprint frame;
    frame.add(width);
    frame.add(height);
    frame.add(stage.color());
    frame.add(stage.visible());
    frame.add(stage.matrix());
    frame.add(stage.colorTransform());
    frame.add(stage.alpha());
    // The first frame is whole because the record knows no earlier list. Later, a change such as a
    // width going from 800 to 801 alters the fingerprint and has the same effect.
    whole = whole || frame.value != frameLook_ || !record_.known();
    frameLook_ = frame.value;

    std::vector<PixelBox> told;
    // The list is made even when the frame will be drawn whole, since the next frame is compared
    // with it.
    record_.begin();
    if (stage.visible()) {
        Matrix root = stage.matrix();
        ColorTransform rootColor = stage.colorTransform();
        rootColor.alphaMultiplier *= stage.alpha();
        if (auto* kids = stage.childList())
            for (auto& child : *kids)
                recordObject(*child, root, rootColor, told);
    }
    std::optional<std::vector<PixelBox>> changed = record_.finish();
    const PixelBox all{0, 0, width, height};
    std::vector<PixelBox> boxes;
    // Without a value the record could not compare, or kept pieces changed their order, so no set
    // of boxes is enough.
    if (!changed) whole = true;
    if (!whole) {
        // Boxes told by drawers are cut to the frame: at width 800, one from -5 to 820 becomes 0
        // to 800.
        boxes = std::move(*changed);
        for (const PixelBox& b : told)
            boxes.push_back({std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, width),
                             std::min(b.bottom, height)});
        boxes = PixelBox::merge(std::move(boxes));
        // No pass runs here, so view callbacks are not called and the surface keeps the last
        // frame.
        if (boxes.empty()) {
            ++counts_.unchanged;
            return {};
        }
        // At 800 x 600 the frame has 480000 pixels, so boxes of 240000 or more make it whole. One
        // walk then replaces a walk for each box.
        whole = !partial || PixelBox::area(boxes) * 2 >= all.area();
    }
    if (whole) {
        pass(stage, width, height, std::nullopt);
        ++counts_.whole;
        counts_.pixels += all.area();
        return {all};
    }
    for (const PixelBox& box : boxes)
        pass(stage, width, height, box);
    ++counts_.partial;
    counts_.pixels += PixelBox::area(boxes);
    return boxes;
}

void DisplayRenderer::recordObject(DisplayObject& object, const Matrix& parentMatrix,
                                   const ColorTransform& parentColor, std::vector<PixelBox>& told) {
    // The same choices as renderObject.
    Matrix world;
    ColorTransform color;
    // An object skipped here leaves its piece of the last frame unmatched, which makes finish
    // report the box it used to cover.
    if (!placeOf(object, parentMatrix, parentColor, world, color)) return;
    if (object.cacheAsBitmap()) {
        if (auto plan = planCache(object, world)) {
            Fingerprint look;
            look.add(plan->signature);
            // The signature leaves out the object's own colour, which is applied when the bitmap
            // is drawn. Adding it here redraws the box after a fade without redrawing the bitmap.
            look.add(color);
            const Rectangle area(plan->left, plan->top, plan->width, plan->height);
            record_.add(&object, look.value, [&] { return PixelBox::around(area, width_, height_); });
            // The bitmap is one piece that already holds the children, so they are not listed
            // separately.
            return;
        }
    }
    if (auto* view = dynamic_cast<OpenGLView*>(&object)) {
        if (GLViewChanges* drawer = view->changes()) {
            GLViewChanges::Answer answer = drawer->changes(world, color, width_, height_, frameNumber_);
            // The view looks the same while it covers the same box and tells its changes; a drawer
            // that cannot tell gets a new look, so its old and new boxes are drawn again.
            Fingerprint look;
            for (int edge :
                 {answer.covers.left, answer.covers.top, answer.covers.right, answer.covers.bottom})
                look.add(edge);
            if (answer.changed)
                told.insert(told.end(), answer.changed->begin(), answer.changed->end());
            else
                look.add(++untold_);
            record_.add(&object, look.value, [&] { return answer.covers; });
        } else {
            // Nothing tells what this view draws, so it counts as changed over the whole frame.
            // One such view being shown is enough to have every frame drawn whole.
            record_.add(&object, ++untold_, [&] { return PixelBox{0, 0, width_, height_}; });
        }
    } else {
        const Rectangle content = object.contentBounds();
        // A container without content of its own adds no piece, but its children are still listed
        // below.
        if (!content.isEmpty()) {
            Fingerprint look;
            look.add(world);
            look.add(color);
            look.add(object.contentVersion());
            for (double v : {content.x, content.y, content.width, content.height})
                look.add(v);
            record_.add(&object, look.value,
                        [&] { return PixelBox::around(content, world, width_, height_); });
        }
    }
    // Children follow the object's own content, which keeps the record in drawing order.
    if (auto* kids = object.childList())
        for (auto& child : *kids)
            recordObject(*child, world, color, told);
}

// Writes world and color for the caller, but world only when it returns true.
bool DisplayRenderer::placeOf(const DisplayObject& object, const Matrix& parentMatrix,
                              const ColorTransform& parentColor, Matrix& world, ColorTransform& color) {
    if (!object.visible()) return false;
    color = parentColor;
    ColorTransform own = object.colorTransform();
    // Alpha is kept apart from the colour transform: a multiplier of 0.5 with an alpha of 0.5
    // gives 0.25.
    own.alphaMultiplier *= object.alpha();
    color.concat(own);
    // Fully transparent subtrees draw nothing.
    if (color.alphaMultiplier <= 0 && color.alphaOffset <= 0) return false;
    world = object.matrix();
    // The object's own matrix comes first and the parent's second, so a child's offset is scaled
    // by its parent.
    world.concat(parentMatrix);
    return true;
}

void DisplayRenderer::renderObject(DisplayObject& object, const Matrix& parentMatrix,
                                   const ColorTransform& parentColor) {
    Matrix world;
    ColorTransform color;
    if (!placeOf(object, parentMatrix, parentColor, world, color)) return;
    // When caching is refused, the object falls through to direct drawing. The inCache_ test keeps
    // one bitmap target from being opened inside another.
    if (object.cacheAsBitmap() && !inCache_ && renderCached(object, world, color)) {
        ++drawn_;
        return;
    }
    object.renderContent(*this, world, color);
    ++drawn_;
    if (auto* kids = object.childList()) {
        // The copy keeps the loop valid if a callback further down changes this list.
        auto children = *kids;
        for (auto& child : children)
            renderObject(*child, world, color);
    }
}

} // namespace platform

namespace platform {

namespace {

// Adds what the object's children show below it; false when a GL view is among them.
bool fingerprintChildren(const DisplayObject& object, Fingerprint& f) {
    const auto* kids = object.childList();
    if (!kids) return true;
    // The count at each level tells two siblings apart from one child nested in another.
    f.add(kids->size());
    for (const auto& child : *kids) {
        // A callback's drawing cannot be fingerprinted. This comes before the visibility test, so
        // even a hidden view keeps its ancestors from being cached.
        if (dynamic_cast<const OpenGLView*>(child.get())) return false;
        // The address makes a replaced child, or two that swapped places, change the signature.
        f.add(static_cast<const void*>(child.get()));
        f.add(child->visible());
        f.add(child->cacheVersion());
        // A hidden child adds nothing more, so moving it does not redraw the bitmap.
        if (!child->visible()) continue;
        f.add(child->alpha());
        f.add(child->matrix());
        f.add(child->colorTransform());
        f.add(child->contentVersion());
        if (!fingerprintChildren(*child, f)) return false;
    }
    return true;
}

} // namespace

std::optional<DisplayRenderer::CachePlan> DisplayRenderer::planCache(DisplayObject& object,
                                                                     const Matrix& world) const {
    if (dynamic_cast<const OpenGLView*>(&object)) return std::nullopt;
    Fingerprint f;
    // The bitmap is drawn at its final scale and place on screen, so any change of the world
    // matrix makes it out of date.
    f.add(world);
    f.add(object.cacheVersion());
    f.add(object.contentVersion());
    if (!fingerprintChildren(object, f)) return std::nullopt;
    // The cache entry needs a weak owner, which only self() can supply.
    if (!object.self()) return std::nullopt;

    // The bitmap covers the object's bounds on screen, in whole pixels.
    const Rectangle bounds = world.transformBounds(object.localBounds());
    CachePlan plan;
    plan.signature = f.value;
    // Rounding outward keeps partly covered edge pixels: bounds from 10.3 to 20.6 give left 10 and
    // width 21 - 10 = 11.
    plan.left = std::floor(bounds.left());
    plan.top = std::floor(bounds.top());
    plan.width = std::max(0, static_cast<int>(std::ceil(bounds.right()) - plan.left));
    plan.height = std::max(0, static_cast<int>(std::ceil(bounds.bottom()) - plan.top));
    if (plan.width > 8192 || plan.height > 8192) return std::nullopt;
    return plan;
}

bool DisplayRenderer::renderCached(DisplayObject& object, const Matrix& world, const ColorTransform& color) {
    const std::optional<CachePlan> plan = planCache(object, world);
    if (!plan) return false;
    // Returning true stops the caller from drawing the object directly.
    if (plan->width <= 0 || plan->height <= 0) return true; // draws nothing
    auto self = object.self();
    const double left = plan->left, top = plan->top;
    const int width = plan->width, height = plan->height;

    // A missing entry is created here without an owner. Since planCache has checked that self is
    // not null, such an entry also takes the branch below and starts with an empty texture.
    auto& entry = caches_[&object];
    // An entry left by an object that died at this address belongs to no one.
    if (entry.owner.lock() != self) {
        painter_.deleteTexture(entry.texture);
        entry = CachedBitmap{self, 0, {}};
    }
    if (!entry.texture.valid() || entry.signature != plan->signature) {
        Matrix inside = world;
        // Moves the covered area to the bitmap's origin: with left 10, a point at 10.3 lands at
        // 0.3. The final draw adds left and top back.
        inside.concat(Matrix(1, 0, 0, 1, -left, -top));
        painter_.beginTarget(entry.texture, width, height);
        inCache_ = true;
        // Drawn with a neutral colour, because the final draw applies the object's own. Applying
        // it here too would count it twice.
        object.renderContent(*this, inside, ColorTransform());
        if (auto* kids = object.childList()) {
            auto children = *kids;
            for (auto& child : children)
                renderObject(*child, inside, ColorTransform());
        }
        inCache_ = false;
        painter_.endTarget();
        entry.signature = plan->signature;
        ++cacheRedraws_;
    }
    // GL keeps the bitmap's top row last: read it bottom up.
    painter_.drawTextureRect(entry.texture, Rectangle(0, height, width, -height),
                             Rectangle(0, 0, width, height), Matrix(1, 0, 0, 1, left, top), color);
    return true;
}

} // namespace platform
