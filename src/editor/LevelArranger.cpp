// The layout editor's model, file handling and input; see LevelArranger.h.
#include "editor/LevelArranger.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "devices/Keys.h"
#include "editor/EditorView.h"
#include "entities/Entity.h"
#include "level/LevelData.h"
#include "model/Cell.h"
#include "model/EntityType.h"
#include "model/LayoutFile.h"
#include "platform/Assets.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/KeyboardEvent.h"
#include "platform/Log.h"
#include "platform/MouseEvent.h"
#include "platform/Shape.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Renderer.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "render/ViewLayer.h"
#include "render/Views.h"

namespace {
// The constructor checks that this font exists before using it. When it is missing, the label
// keeps the text format's default font and the editor still starts.
const char* const LABEL_FONT = "fonts/Mathlete-Skinny.otf";
// What this process wrote to each desktop path, so a copy replaces only its own earlier copy.
std::map<std::string, std::string>& desktopWrites() {
    // Being static, the map outlives a single editor: the one built by a reload still recognises
    // the desktop copy its predecessor wrote and can replace it.
    static std::map<std::string, std::string> writes;
    return writes;
}
// Compares pointers, not contents: two separate grass pieces on one tile count as different
// entities.
bool holds(const std::vector<std::shared_ptr<Entity>>& list, const std::shared_ptr<Entity>& e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}
// One pointer shared by all editors and not owned here. It is null until useView runs and again
// after disconnectView.
EditorView* connectedView = nullptr;

} // namespace

// Stores the address alone, so the view has to outlive the connection. A second call replaces the
// first view without telling it.
void LevelArranger::useView(EditorView& view) {
    connectedView = &view;
}

bool LevelArranger::viewConnected() {
    return connectedView != nullptr;
}

// Used by onAddedToStage and tick, which cannot work without a view. onRemovedFromStage asks
// viewConnected first, so leaving the stage after a disconnect does not throw.
EditorView& LevelArranger::view() {
    if (!connectedView)
        throw platform::Error(
            "LevelArranger: the editor reached the stage before the game's view was connected");
    return *connectedView;
}

void LevelArranger::disconnectView() {
    connectedView = nullptr;
}

// The order of the body matters: the entity callbacks and layers are in place before load runs, so
// the pieces it adds find their views' layers ready. The palette is also made first, which fills
// paletteAnimations before choose can be called.
LevelArranger::LevelArranger(const std::string& filename, Paths paths)
    : filename(filename), paths(std::move(paths)) {
    renderer = std::make_unique<Renderer>();
    views = std::make_shared<Views>();
    entities = std::make_shared<Entities>();
    // The callbacks live inside entities, so they hold the views weakly. They do not keep the
    // views alive, and they do nothing once the views are gone.
    std::weak_ptr<Views> weakViews = views;
    entities->onAdded = [weakViews](const std::shared_ptr<Entity>& e) {
        if (auto v = weakViews.lock()) v->addEntity(e);
    };
    entities->onRemove = [weakViews](const std::shared_ptr<Entity>& e) {
        if (auto v = weakViews.lock()) v->removeEntity(e);
    };
    // The layers must exist before getLayer can find them for sorting and before the loop below
    // queues them in the renderer.
    views->set_layers({EntityType::background, EntityType::floor, EntityType::all});
    if (auto floorLayer = views->getLayer(EntityType::floor)) floorLayer->set_sorted(true);
    if (auto allLayer = views->getLayer(EntityType::all)) allLayer->set_sorted(true);
    for (const auto& layer : views->getLayers())
        renderer->queue(layer->views);
    // This level, numbered -1, holds the loose pieces that lie outside or on top of the numbered
    // levels. Painting, erasing and the entity part of the layout file work on its list; the
    // numbered levels keep their own pieces.
    overworldLevel = std::make_unique<Level>(-1, 0, entities.get(), &update, 0, 0, this);
    // The starting view in tiles. The mouse wheel multiplies both sides by one factor, so this 21
    // to 18 proportion is kept at any zoom.
    camera.width = 21;
    camera.height = 18;
    overlay = std::make_shared<platform::Sprite>();
    addChild(overlay);
    overlayTextField = std::make_shared<platform::TextField>();
    platform::TextFormat format;
    if (platform::Assets::exists(LABEL_FONT)) format.font = platform::Assets::getFont(LABEL_FONT);
    format.size = 24;
    format.color = 0x000000;
    format.align = platform::TextAlign::Left;
    format.leading = -10;
    overlayTextField->setDefaultTextFormat(format);
    overlayTextField->setMultiline(true);
    overlayTextField->setWordWrap(true);
    overlayTextField->setVisible(false);
    addChild(overlayTextField);
    cursor = std::make_shared<platform::Shape>();
    cursor->setColorTransform(platform::ColorTransform(0.8, 0.8, 0.8, 0.8));
    cursor->setVisible(false);
    addChild(cursor);
    makePalette();
    // Here this->paths is needed: the constructor's parameter of the same name was moved from in
    // the initialiser list.
    load(platform::FileSystem::readText(this->paths.resourceDir + "/" + filename));
    updateEntityVisibility();
    addedListener =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

// Runs once for each stay on the stage. It drops its own listener, and onRemovedFromStage sets it
// again, so an editor that comes back does not register its handlers twice.
void LevelArranger::onAddedToStage() {
    removeEventListener(addedListener);
    platform::Stage* stage = this->stage();
    stage->setColor(0x505050);
    view().show(*this);
    auto on = [this](platform::EventDispatcher* target, const char* type,
                     std::function<void(platform::Event&)> fn) {
        // Target and token are stored together because the handlers sit on two dispatchers, the
        // editor and the stage, and onRemovedFromStage must take each token back from the right
        // one.
        listeners.emplace_back(target, target->addEventListener(type, std::move(fn)));
    };
    on(this, platform::Event::REMOVED_FROM_STAGE, [this](platform::Event&) { onRemovedFromStage(); });
    // Brings mouseX and mouseY up to date, relative to the editor's own position, before a handler
    // runs. The handlers read the pointer through mouseTile, and without this they would work with
    // the position of the last tick.
    auto mouse = [this, stage](platform::Event& e) {
        auto& m = static_cast<platform::MouseEvent&>(e);
        mouseX = stage->mouseX() - x();
        mouseY = stage->mouseY() - y();
        return &m;
    };
    on(stage, platform::MouseEvent::MOUSE_DOWN,
       [this, mouse](platform::Event& e) { onMouseDown(mouse(e)->ctrlKey); });
    on(stage, platform::MouseEvent::MOUSE_UP, [this, mouse](platform::Event& e) {
        mouse(e);
        onMouseUp();
    });
    on(stage, platform::MouseEvent::RIGHT_MOUSE_DOWN, [this, mouse](platform::Event& e) {
        mouse(e);
        onRightMouseDown();
    });
    on(stage, platform::MouseEvent::RIGHT_MOUSE_UP, [this, mouse](platform::Event& e) {
        mouse(e);
        onRightMouseUp();
    });
    on(stage, platform::MouseEvent::MOUSE_WHEEL,
       [this, mouse](platform::Event& e) { onMouseWheel(mouse(e)->delta); });
    // Keys reach the editor from the frame after it joined the stage, so the key that opened it
    // does not also act in it.
    on(this, platform::Event::ENTER_FRAME, [this, stage](platform::Event&) {
        // The frame listener stays registered for the whole stay, so this flag keeps the key
        // handler from being added again on later frames.
        if (keysListening) return;
        keysListening = true;
        listeners.emplace_back(
            stage, stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
                onKeyDown(static_cast<platform::KeyboardEvent&>(e).keyCode);
            }));
    });
}

// Undoes onAddedToStage: the stage may outlive the editor, and a handler left on it would call
// into a destroyed object. The added-to-stage listener is then set again for a later return.
void LevelArranger::onRemovedFromStage() {
    for (auto& [target, token] : listeners)
        target->removeEventListener(token);
    listeners.clear();
    keysListening = false;
    if (viewConnected()) view().clear();
    addedListener =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { onAddedToStage(); });
}

void LevelArranger::setPaletteVisible(bool visible) {
    paletteVisible = visible;
    if (palette) palette->setVisible(visible);
}

// The button is drawn in tile units and scaled by 48, so an icon added as its child is scaled with
// it. A kind two tiles wide gets a shape of 2 by 1, shown as 96 by 48 pixels.
std::shared_ptr<platform::Sprite> LevelArranger::addPaletteButton(double x, double width,
                                                                  std::function<void()> choose) {
    auto button = std::make_shared<platform::Sprite>();
    button->graphics().beginFill(0x000000, 1.0);
    button->graphics().drawRect(0, 0, width, 1);
    button->setX(x);
    button->setScaleX(48);
    button->setScaleY(48);
    button->addEventListener(platform::MouseEvent::MOUSE_DOWN, [choose](platform::Event&) { choose(); });
    palette->addChild(button);
    return button;
}

// Unlike the entity buttons, this one is drawn directly in pixels and only its icon is scaled, by
// 0.75. If the icon's sheet is not loaded, the black square remains and can still be pressed.
void LevelArranger::addModeButton(double x, const std::string& iconSheet, std::function<void()> choose) {
    auto button = std::make_shared<platform::Sprite>();
    // The strip's black behind the icon, which is drawn white and 64 pixels wide; the strip is 48 high.
    button->graphics().beginFill(0x000000, 1.0);
    button->graphics().drawRect(0, 0, 48, 48);
    if (auto sheet = Spritesheets::spritesheets.find(iconSheet); sheet != Spritesheets::spritesheets.end()) {
        auto icon = std::make_shared<DisplayListSpritesheetView>(sheet->second);
        icon->view->still("up");
        icon->setScaleX(48.0 / 64);
        icon->setScaleY(48.0 / 64);
        button->addChild(icon);
    }
    button->setX(x);
    button->addEventListener(platform::MouseEvent::MOUSE_DOWN, [choose](platform::Event&) { choose(); });
    palette->addChild(button);
}

// Returns the width the button takes so that makePalette can place the next one. A kind with no
// listed sheet counts as one tile; for a listed sheet the width table decides, and three tiles
// give 144 pixels.
double LevelArranger::addEntityButton(int32_t type, double x) {
    std::optional<std::string> sheet;
    if (auto found = EntityType::assetNames.find(type); found != EntityType::assetNames.end())
        sheet = found->second;
    std::optional<std::string> anim;
    if (auto found = EntityType::animations.find(type); found != EntityType::animations.end())
        anim = found->second;
    int32_t w = 1;
    if (sheet) {
        auto width = EntityType::widths.find(*sheet);
        w = width == EntityType::widths.end() ? 0 : width->second;
    }
    if (!anim) {
        // Ask a probe what it rests on: that frame is the kind's picture.
        Entity probe(type, &update);
        sheet = probe.getAssetName();
        if (type == EntityType::grass) {
            anim = "grass";
        } else {
            probe.doIdle();
            platform::log("Palette: " + sheet.value_or("") + " " + EntityType::toString(type));
            if (probe.view && probe.view->animator) anim = probe.view->animator->lastQueuedAnimation;
            probe.stop();
        }
    }
    const std::string sheetName = sheet.value_or("");
    auto icon = std::make_shared<DisplayListSpritesheetView>(Spritesheets::get(sheetName));
    icon->view->still(anim.value_or(""));
    // choose reads this entry first, so the piece painted later shows the same picture as its
    // button.
    paletteAnimations[type] = anim.value_or("");
    addPaletteButton(x, w, [this, type] { choose(type); })->addChild(icon);
    return w * 48;
}

void LevelArranger::makePalette() {
    palette = std::make_shared<platform::Sprite>();
    addChild(palette);
    // Running left edge of the next button: the two mode buttons take 0 and 48, so the first
    // entity button starts at 96.
    double x = 0;
    addModeButton(x, "Drag", [this] { startDragMode(); });
    x += 48;
    addModeButton(x, "Remove", [this] { startDeleteMode(); });
    x += 48;
    for (int32_t type : paletteTypes())
        x += addEntityButton(type, x);
    // A press on the strip chooses a button and never paints or selects underneath it.
    palette->addEventListener(platform::MouseEvent::MOUSE_DOWN,
                              [](platform::Event& e) { e.stopPropagation(); });
}

LevelArranger::~LevelArranger() {
    // Entities hold the signal by pointer and their views sit in the layers: drop them first.
    selectedEntities.reset();
    // The levels were given raw pointers to entities and to the update signal, so they go before
    // entities is released.
    levels.clear();
    overworldLevel.reset();
    if (entities) {
        // With the callbacks cleared, releasing the entities cannot reach back into the views.
        entities->onAdded = nullptr;
        entities->onRemove = nullptr;
    }
    entities.reset();
    views.reset();
    renderer.reset();
}

// Runs inside the constructor, so a layout it refuses means that no editor comes into being. On a
// reload the exception arises before onReload is called, and the present editor stays with the
// message on screen.
void LevelArranger::load(const std::string& text) {
    LayoutFile layout = LevelData::readLayout(text, paths.resourceDir + "/" + filename);
    if (layout.levels.empty() || !layout.levels[0]) throw platform::Error("Layout places no first level");
    for (size_t i = 0; i < layout.levels.size(); ++i) {
        if (!layout.levels[i]) {
            // A level the layout does not place keeps an empty slot, so that the position in
            // levels stays equal to the level's number. layoutText writes the gap back as an empty
            // placement.
            if (levels.size() <= i) levels.resize(i + 1);
            continue;
        }
        loadLevel(static_cast<int32_t>(i), 0, layout.levels[i]->x, layout.levels[i]->y);
    }
    for (const auto& line : layout.entities) {
        auto e = std::make_shared<Entity>(line.type, &update, line.x, line.y);
        overworldLevel->entities->add(e);
        if (line.type == EntityType::grass)
            e->still("large");
        else
            e->doIdle();
    }
}

// Puts a freshly built level into its slot with the given quarter turns. The pieces of a previous
// level in that slot are taken out before the new one is built, otherwise both sets would lie on
// the same tiles. The previous Level object is destroyed at the end, so callers must renew any
// pointer to it.
void LevelArranger::loadLevel(int32_t index, int32_t rotation, int32_t x, int32_t y) {
    const auto i = static_cast<size_t>(index);
    if (levels.size() <= i) levels.resize(i + 1);
    if (levels[i]) {
        // Loops over a copy because remove changes the list being walked.
        for (auto e : std::vector<std::shared_ptr<Entity>>(levels[i]->entities->all()))
            levels[i]->entities->remove(e);
    }
    auto level = std::make_unique<Level>(index, rotation, entities.get(), &update, x, y, this);
    if (rotations.size() <= i) rotations.resize(i + 1, 0);
    rotations[i] = rotation;
    // Floor cells other than snow and dirt get a green backdrop so the level reads as one piece.
    std::vector<std::shared_ptr<Entity>> floors = level->entities->all();
    // The list is a snapshot taken before any marker is added, so adding markers neither disturbs
    // the loop nor makes it visit them.
    for (const auto& e : floors) {
        if (!EntityType::is(e->type, EntityType::floor) || e->type == EntityType::snow ||
            e->type == EntityType::dirt)
            continue;
        // Two floor pieces on one tile share a single backdrop.
        if (level->entities->at(e->x, e->y, EntityType::background)) continue;
        auto marker = std::make_shared<Entity>(EntityType::background, &update, e->x, e->y);
        level->entities->add(marker);
        marker->still("green");
    }
    levels[i] = std::move(level);
}

// Clears the loose pieces from a tile and leaves those of the numbered levels alone, so erasing
// uncovers the level beneath. The occupants are copied first because removal changes the cell.
void LevelArranger::removeGroundAt(int32_t x, int32_t y) {
    auto occupants = overworldLevel->entities->allAt(x, y).physical;
    for (const auto& e : occupants)
        overworldLevel->entities->remove(e);
}

// Turns a level by a quarter about its own offset and takes the loose one-tile pieces selected
// with it along. The level's own pieces are thrown away and loaded again in the new rotation,
// while the loose ones are moved by hand.
void LevelArranger::rotateLevel(int32_t index) {
    Level* level = levels[static_cast<size_t>(index)].get();
    auto old = selectedEntities.value_or(std::vector<std::shared_ptr<Entity>>{});
    selectedEntities = std::vector<std::shared_ptr<Entity>>{};
    for (auto e : std::vector<std::shared_ptr<Entity>>(level->entities->all()))
        level->entities->remove(e);
    // Copied out now because loadLevel destroys the level these values belong to.
    const int32_t ox = level->offsetX, oy = level->offsetY, h = level->tilesHigh;
    for (const auto& e : old) {
        // The level's own pieces were removed just above and have no parent now. The same test
        // skips a loose piece that the footprint clearing below has already taken out.
        if (!e->parent) continue;
        if (e->width == 1 && e->height == 1 && !EntityType::is(e->type, EntityType::entrance_closed)) {
            const int32_t rx = e->x - ox, ry = e->y - oy;
            // The move takes a piece from (rx, ry) to (h - 1 - ry, rx) within the level. With h =
            // 5, a piece at (2, 1) moves by (1, 1) to (3, 2), and the corner (0, 0) moves by (4,
            // 0) to (4, 0).
            e->move((h - 1) - rx - ry, rx - ry);
            selectedEntities->push_back(e);
        } else {
            // Larger pieces and closed entrances are not turned: what lies on their footprint is
            // removed. The position and size are copied first because the loop removes the piece
            // itself.
            const int32_t ex = e->x, ey = e->y, w = e->width, eh = e->height;
            for (int32_t x = ex; x < ex + w; ++x)
                for (int32_t y = ey; y < ey + eh; ++y)
                    removeGroundAt(x, y);
        }
    }
    // Turns count from 0 to 3, so a fourth press brings the level back to 0.
    loadLevel(index, (rotations[static_cast<size_t>(index)] + 1) % 4, ox, oy);
    Level* turned = levels[static_cast<size_t>(index)].get();
    for (const auto& e : turned->entities->all())
        selectedEntities->push_back(e);
    // The old pointer is stale after loadLevel. Writing to the first entry relies on the turned
    // level being the one selected, which the key handler ensures by asking for exactly one.
    if (selectedLevels && !selectedLevels->empty()) (*selectedLevels)[0] = turned;
    updateEntityVisibility();
}

// Writes where each level lies and the loose pieces. Rotations and the levels' own contents are
// not part of the text.
std::string LevelArranger::layoutText() const {
    LayoutFile layout;
    for (const auto& level : levels) {
        if (level)
            layout.levels.push_back(LayoutFile::Placement{level->offsetX, level->offsetY});
        else
            layout.levels.push_back(std::nullopt);
    }
    for (const auto& e : overworldLevel->entities->all())
        layout.entities.push_back(LayoutFile::Entity{EntityType::toString(e->type), e->type, e->x, e->y});
    return layout.write();
}

void LevelArranger::save() {
    bool turned = std::any_of(rotations.begin(), rotations.end(), [](int32_t r) { return r != 0; });
    if (turned) platform::log("Layout saved with a level turned: the file keeps levels unturned");
    // Taken once, so the text that is checked, the text in the project file and the text of the
    // desktop copy are the same.
    const std::string text = layoutText();
    // The game and this editor start from the file: a layout their reader refuses is never written, so
    // the error (which names the piece and its place) is shown, the file keeps its last good layout and
    // the edits stay to be mended.
    LevelData::readLayout(text, paths.resourceDir + "/" + filename);
    // Write beside the target and move it over, so a failed write never leaves half a file.
    const std::string target = paths.resourceDir + "/" + filename;
    const std::string temp = target + ".tmp";
    platform::FileSystem::writeText(temp, text);
    // The temporary file lies in the same directory as the target, so the rename does not have to
    // cross file systems. On failure it is removed and the error travels to guarded, which shows
    // it.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        platform::FileSystem::remove(temp);
        throw platform::Error("Could not replace " + target);
    }
    try {
        writeDesktopCopy(text);
    } catch (const std::exception&) {
        // The copy is a convenience; the project file is already written.
    }
}

// Takes the first usable name: for a file called a.txt it tries a.txt, then a (2).txt, then a
// (3).txt, up to 999, and then gives up silently. Without a desktop directory it does nothing.
void LevelArranger::writeDesktopCopy(const std::string& text) {
    if (!paths.desktopDir || !platform::FileSystem::isDirectory(*paths.desktopDir)) return;
    const std::string base = *paths.desktopDir + "/" + filename;
    auto& writes = desktopWrites();
    const auto dot = filename.rfind('.');
    const std::string stem = dot == std::string::npos ? filename : filename.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : filename.substr(dot);
    for (int n = 1; n < 1000; ++n) {
        const std::string path =
            n == 1 ? base : *paths.desktopDir + "/" + stem + " (" + std::to_string(n) + ")" + ext;
        // An existing file is overwritten if this process wrote it and its content is still
        // exactly what was written. A copy edited since then counts as foreign and the next number
        // is tried.
        const auto mine = writes.find(path);
        if (platform::FileSystem::exists(path) &&
            (mine == writes.end() || platform::FileSystem::readText(path) != mine->second))
            continue; // someone else's file: never replaced
        platform::FileSystem::writeText(path, text);
        // Recorded after the write, so a write that throws leaves no claim on the file.
        writes[path] = text;
        return;
    }
}

// Returns -1 both where no level lies and where two overlap, so callers treat an ambiguous tile
// like empty ground. The far edges are exclusive: a level at offset 10 that is 5 tiles wide covers
// 10 to 14.
int32_t LevelArranger::getLevelID(int32_t x, int32_t y) const {
    int32_t found = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level* l = levels[i].get();
        if (!l) continue;
        if (x >= l->offsetX && x < l->offsetX + l->tilesWide && y >= l->offsetY &&
            y < l->offsetY + l->tilesHigh) {
            if (found >= 0) return -1;
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

void LevelArranger::setScreen(double width, double height) {
    camera.screenWidth = width;
    camera.screenHeight = height;
    camera.screenSafeArea = platform::Rectangle{0, 0, width, height};
}

// The result has fractions. Callers that need a tile must floor it, not cast it: -0.5 belongs to
// tile -1, while a cast would give 0.
platform::Point LevelArranger::mouseTile() {
    return camera.toTile({mouseX, mouseY});
}

std::vector<Level*> LevelArranger::getSelectedLevels() {
    const platform::Point m = mouseTile();
    const auto ax = static_cast<int32_t>(std::floor(select.x)),
               ay = static_cast<int32_t>(std::floor(select.y));
    const auto bx = static_cast<int32_t>(std::floor(m.x)), by = static_cast<int32_t>(std::floor(m.y));
    // The box can be pulled in either direction, so the corners are sorted first. Both corner
    // tiles belong to it, and a level counts as soon as one of its tiles is touched.
    const int32_t minX = std::min(ax, bx), maxX = std::max(ax, bx), minY = std::min(ay, by),
                  maxY = std::max(ay, by);
    std::vector<Level*> out;
    for (const auto& l : levels)
        if (l && maxX >= l->offsetX && maxY >= l->offsetY && minX < l->offsetX + l->tilesWide &&
            minY < l->offsetY + l->tilesHigh)
            out.push_back(l.get());
    return out;
}

void LevelArranger::updateSelectedEntities() {
    selectedEntities = std::vector<std::shared_ptr<Entity>>{};
    if (!selectedLevels) return;
    for (Level* l : *selectedLevels) {
        for (const auto& e : l->entities->all())
            selectedEntities->push_back(e);
        // Loose pieces on the levels' rectangles are selected too, so they travel with the level.
        // A piece found on several tiles must enter the list once, because doDrag moves each entry
        // and a second one would move it twice as far.
        for (int32_t x = l->offsetX; x < l->offsetX + l->tilesWide; ++x)
            for (int32_t y = l->offsetY; y < l->offsetY + l->tilesHigh; ++y)
                for (const auto& e : overworldLevel->entities->allAt(x, y).physical)
                    if (!holds(*selectedEntities, e)) selectedEntities->push_back(e);
    }
}

// Hides a level's piece where a loose piece covers its tile. This has to run again after painting,
// dragging or turning, since each of these changes which tiles are covered.
void LevelArranger::updateEntityVisibility() {
    for (const auto& l : levels) {
        if (!l) continue;
        for (const auto& e : l->entities->all())
            if (e->view) e->view->visible = !overworldLevel->entities->at(e->x, e->y);
    }
}

void LevelArranger::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        platform::log(std::string("Layout editor: ") + error.what());
        overlayText = error.what();
        overlayTextVisible = true;
        // Leaves a margin of 10 pixels and keeps clear of the palette strip: on a screen of 900 by
        // 600 the box ends at 542, and the strip begins at 552.
        overlayTextPlace = platform::Rectangle(10, 10, camera.screenWidth - 20, camera.screenHeight - 68);
        showOverlayText();
    }
}

void LevelArranger::onKeyDown(int32_t keyCode) {
    switch (keyCode) {
    case 83:
        guarded([this] { save(); });
        break;
    case 79:
        // Outside the guard: an editor the start-up never wired is the program's fault, not the file's.
        if (!onReload) throw platform::Error("The layout editor's reload is not connected");
        // The new editor is built as the argument, before onReload is entered, so a file that
        // cannot be read throws while this editor is still in place.
        guarded([this] { onReload(std::make_unique<LevelArranger>(filename, paths)); });
        break;
    case 69:
        if (!onLeave) throw platform::Error("The layout editor's way back to the garden is not connected");
        guarded([this] { onLeave(); });
        break;
    case 8:
    case 46:
        startDeleteMode();
        break;
    case 17:
        startDragMode();
        break;
    case 9:
        if (selectedLevels && selectedLevels->size() == 1 && dragMode) {
            // The number is read before the turn because rotateLevel destroys the Level this
            // pointer names.
            const int32_t id = (*selectedLevels)[0]->levelID;
            rotateLevel(id);
            (*selectedLevels)[0] = levels[static_cast<size_t>(id)].get();
        }
        break;
    default:
        break;
    }
}

void LevelArranger::startDragMode() {
    cursorVisible = false;
    cursor->setVisible(false);
    dragMode = true;
    setPaletteVisible(false);
}

// Deleting is painting without a picture: with cursorAnimation empty, doPaint clears the tile and
// puts nothing back.
void LevelArranger::startDeleteMode() {
    cursorVisible = false;
    cursor->setVisible(false);
    cursorAnimation.reset();
    overlayTextVisible = false;
    dragMode = false;
    setPaletteVisible(false);
}

std::vector<int32_t> LevelArranger::paletteTypes() {
    std::vector<int32_t> types = {EntityType::grass,
                                  EntityType::snow,
                                  EntityType::dirt,
                                  EntityType::entrance_horizontal_closed,
                                  EntityType::entrance_vertical_closed,
                                  EntityType::exit};
    types.insert(types.end(), EntityType::obstacleIDs.begin(), EntityType::obstacleIDs.end());
    return types;
}

void LevelArranger::choose(int32_t type) {
    std::string anim;
    if (auto made = paletteAnimations.find(type); made != paletteAnimations.end())
        anim = made->second;
    else if (auto listed = EntityType::animations.find(type); listed != EntityType::animations.end())
        anim = listed->second;
    else if (type == EntityType::grass)
        anim = "grass";
    dragMode = false;
    cursorAnimation = anim;
    cursorType = type;
    cursorVisible = true;
    // The cursor outlines the kind's footprint, in the cursor's units of 48 per tile.
    cursor->graphics().clear();
    try {
        // A probe two tiles wide and one high gives an outline of 96 by 48, which doPaint then
        // scales to the camera's zoom.
        Entity probe(type, nullptr);
        cursor->graphics().lineStyle(3, 0xF0F0E7, 1.0);
        cursor->graphics().drawRect(0, 0, probe.width * 48.0, probe.height * 48.0);
    } catch (const std::exception&) {
        // A kind without a sheet paints nothing either; the cursor stays empty.
    }
    overlayTextVisible = false;
    setPaletteVisible(false);
}

// With ctrl held, a press starts a selection box from any mode and switches to drag mode.
// Otherwise it starts painting or grabs a level, depending on the mode. Painting is merely flagged
// here; doPaint does the work on each tick while the button is down.
void LevelArranger::onMouseDown(bool ctrl) {
    if (ctrl) {
        dragMode = true;
        selecting = true;
    } else if (!dragMode) {
        painting = true;
    }
    setPaletteVisible(false);
    if (!dragMode) return;
    const platform::Point m = mouseTile();
    if (selecting) {
        select = m;
        return;
    }
    drag = m;
    const int32_t id =
        getLevelID(static_cast<int32_t>(std::floor(m.x)), static_cast<int32_t>(std::floor(m.y)));
    // A press on empty ground or on overlapping levels drops the selection.
    if (id < 0) {
        selectedLevels.reset();
        selectedEntities.reset();
        return;
    }
    Level* level = levels[static_cast<size_t>(id)].get();
    if (!selectedLevels) selectedLevels = std::vector<Level*>{};
    // A press on a level that is already selected keeps the whole group, so several levels can be
    // dragged together. A press on another level replaces the selection.
    if (std::find(selectedLevels->begin(), selectedLevels->end(), level) == selectedLevels->end()) {
        selectedLevels = std::vector<Level*>{level};
        updateSelectedEntities();
    }
    dragging = true;
}

void LevelArranger::onMouseUp() {
    // Runs while the flags are still set, so the movement since the last tick is applied before
    // the drag ends.
    doDrag();
    if (selecting) {
        if (!selectedLevels) selectedLevels = std::vector<Level*>{};
        // The boxed levels are added to the present selection, not put in its place.
        for (Level* l : getSelectedLevels())
            if (std::find(selectedLevels->begin(), selectedLevels->end(), l) == selectedLevels->end())
                selectedLevels->push_back(l);
        updateSelectedEntities();
    }
    dragging = selecting = painting = false;
}

void LevelArranger::onRightMouseDown() {
    panning = true;
    pan = mouseTile();
}

void LevelArranger::onRightMouseUp() {
    doMouseScroll();
    panning = false;
}

void LevelArranger::onMouseWheel(double delta) {
    // Bounded per event and in total, so the camera never collapses to nothing or turns inside out.
    const double f = std::clamp(1 + (-0.03) * delta, 0.5, 2.0);
    // One factor limited by both sides keeps the proportions. From 21 by 18, a delta of 3 gives
    // 0.91 and a view of 19.11 by 16.38 if that lies within the limits; a delta of 50 would give
    // -0.5 and is raised to 0.5.
    const double scale = std::clamp(camera.width * f, MIN_CAMERA_TILES, MAX_CAMERA_TILES) / camera.width;
    const double s = std::clamp(camera.height * scale, MIN_CAMERA_TILES, MAX_CAMERA_TILES) / camera.height;
    camera.width *= s;
    camera.height *= s;
}

void LevelArranger::doMouseScroll() {
    if (!panning) return;
    const platform::Point m = mouseTile();
    const double dx = pan.x - m.x, dy = pan.y - m.y;
    camera.x += dx;
    camera.y += dy;
    // The tile grabbed at the press stays under the pointer: grabbed at 5 with the pointer now at
    // 3, the camera moves by 2 and the pointer is over 5 again.
    pan = {m.x + dx, m.y + dy};
}

void LevelArranger::doScroll() {
    const double s = camera.get_scale();
    if (s > 0) {
        // Eight screen pixels a tick at any zoom: at 40 pixels per tile that is 0.2 tiles. The
        // check on the scale keeps the division from meeting zero.
        camera.x += ((right ? 1 : 0) - (left ? 1 : 0)) * 8 / s;
        camera.y += ((down ? 1 : 0) - (up ? 1 : 0)) * 8 / s;
    }
    const Level* first = levels.empty() ? nullptr : levels[0].get();
    if (!first) return;
    double minX = first->offsetX, maxX = first->offsetX, minY = first->offsetY, maxY = first->offsetY;
    for (const auto& l : levels) {
        if (!l) continue;
        minX = std::min<double>(minX, l->offsetX);
        minY = std::min<double>(minY, l->offsetY);
        maxX = std::max<double>(maxX, l->offsetX + l->tilesWide);
        maxY = std::max<double>(maxY, l->offsetY + l->tilesHigh);
    }
    // Loose pieces outside the levels widen the range, so the camera can reach them.
    for (const auto& e : entities->all()) {
        minX = std::min<double>(minX, e->x);
        minY = std::min<double>(minY, e->y);
        maxX = std::max<double>(maxX, e->x + e->width);
        maxY = std::max<double>(maxY, e->y + e->height);
    }
    // Lets the view pass the map's edge by one tile. For a map from 0 to 40 and a width of 20, the
    // centre stays between 9 and 31. If the map is smaller than the view, the limits cross and the
    // outer max wins, which pins the view to the left edge; the order of max and min matters for
    // this case.
    camera.x = std::max(minX - 1 + camera.width / 2, std::min(maxX + 1 - camera.width / 2, camera.x));
    camera.y = std::max(minY - 1 + camera.height / 2, std::min(maxY + 1 - camera.height / 2, camera.y));
}

void LevelArranger::doPaint() {
    const platform::Point m = mouseTile();
    const auto x = static_cast<int32_t>(std::floor(m.x)), y = static_cast<int32_t>(std::floor(m.y));
    const platform::Point corner = camera.toScreen({double(x), double(y)});
    cursor->setX(corner.x);
    cursor->setY(corner.y);
    // The cursor's outline has 48 units per tile, so at 24 pixels per tile it is drawn at half
    // size.
    cursor->setScaleX(camera.get_scale() / 48);
    cursor->setScaleY(camera.get_scale() / 48);
    if (!painting) return;
    removeGroundAt(x, y);
    if (cursorAnimation) {
        auto e = std::make_shared<Entity>(cursorType, &update, x, y);
        // Each tile of the footprint is cleared before its dirt is laid, and the piece itself is
        // added after the loop; added earlier, it would be removed again by the clearing. Types
        // below 0 get no dirt beneath them.
        for (int32_t i = 0; i < e->width; ++i)
            for (int32_t j = 0; j < e->height; ++j) {
                removeGroundAt(x + i, y + j);
                if (cursorType >= 0) {
                    auto dirt = std::make_shared<Entity>(EntityType::dirt, &update, x + i, y + j);
                    overworldLevel->entities->add(dirt);
                    dirt->still("dirt");
                }
            }
        overworldLevel->entities->add(e);
        e->still(*cursorAnimation);
    }
    updateEntityVisibility();
}

void LevelArranger::outline(double x, double y, double width, double height, std::uint32_t color) {
    // Drawn in screen pixels, so the line is three pixels at any zoom (lines thinner than one unit
    // of their shape are drawn one unit wide, and a unit of a tile-scaled overlay is a whole tile).
    const platform::Point a = camera.toScreen({x, y});
    const platform::Point b = camera.toScreen({x + width, y + height});
    overlay->graphics().lineStyle(3, color, 0.5);
    overlay->graphics().drawRect(a.x, a.y, b.x - a.x, b.y - a.y);
}

void LevelArranger::doDrag() {
    if (!dragMode) return;
    overlayTextVisible = false;
    const platform::Point m = mouseTile();
    const auto mx = static_cast<int32_t>(std::floor(m.x)), my = static_cast<int32_t>(std::floor(m.y));
    if (selecting) {
        for (const Level* l : getSelectedLevels())
            outline(l->offsetX, l->offsetY, l->tilesWide, l->tilesHigh, 0x000000);
        // The box follows the pointer exactly, while the levels it would catch are outlined by
        // whole tiles.
        outline(select.x, select.y, m.x - select.x, m.y - select.y, 0x000000);
    } else {
        const int32_t id = getLevelID(mx, my);
        if (id >= 0) {
            const Level* l = levels[static_cast<size_t>(id)].get();
            outline(l->offsetX, l->offsetY, l->tilesWide, l->tilesHigh, 0x000000);
            overlayText = l->name + " (" + std::to_string(l->levelID) + ")";
            overlayTextVisible = true;
            const platform::Point a = camera.toScreen({double(l->offsetX), double(l->offsetY)});
            const platform::Point b =
                camera.toScreen({double(l->offsetX + l->tilesWide), double(l->offsetY + l->tilesHigh)});
            overlayTextPlace = platform::Rectangle(a.x + 10, a.y, b.x - a.x - 20, b.y - a.y);
        }
    }
    if (selectedLevels)
        for (const Level* l : *selectedLevels)
            outline(l->offsetX, l->offsetY, l->tilesWide, l->tilesHigh, 0x802020);
    if (dragging && selectedLevels) {
        // Subtracting floored positions gives whole-tile steps that lose nothing: a pointer going
        // from 3.1 to 3.9 and then to 4.2 moves the level by 0 and then by 1.
        const int32_t dx = mx - static_cast<int32_t>(std::floor(drag.x));
        const int32_t dy = my - static_cast<int32_t>(std::floor(drag.y));
        drag = m;
        if (dx == 0 && dy == 0) return;
        for (Level* l : *selectedLevels) {
            // The level's offset and its pieces must move by the same amount, since getLevelID,
            // turning and saving all read the offset.
            l->offsetX += dx;
            l->offsetY += dy;
        }
        if (selectedEntities)
            for (const auto& e : *selectedEntities)
                e->move(dx, dy);
        updateEntityVisibility();
    }
}

void LevelArranger::tick() {
    // Outlines last for one frame. They are cleared before doDrag draws the current ones, or old
    // ones would pile up.
    overlay->graphics().clear();
    platform::Stage* stage = this->stage();
    if (stage) {
        const double w = stage->stageWidth(), h = stage->stageHeight();
        mouseX = stage->mouseX() - x();
        mouseY = stage->mouseY() - y();
        palette->setY(h - 48);
        const bool space = Keys::get(32);
        // Reacts to the change from up to down, so holding the key toggles the palette once.
        if (space && !spaceWasDown) setPaletteVisible(!paletteVisible);
        spaceWasDown = space;
        left = Keys::get(37);
        up = Keys::get(38);
        right = Keys::get(39);
        down = Keys::get(40);
        if (paletteVisible) {
            const double pw = palette->width();
            // A strip that fits is centred: 600 in a window of 800 starts at 100. A wider one
            // slides with the pointer: 1200 in 800 goes from 0 at the left edge to -400 at the
            // right, so its ends can be reached.
            palette->setX(w > pw ? (w - pw) * 0.5 : -(mouseX / w) * (pw - w));
        }
    }
    doMouseScroll();
    doScroll();
    doPaint();
    doDrag();
    // The steps above work with the screen as the last frame left it; a new window size counts from
    // here on, for this frame's drawing and the next frame's steps.
    if (stage) setScreen(stage->stageWidth(), stage->stageHeight());
    // The view is placed here, every frame: the renderer tells the frame's changes from the view's
    // transform before anything is drawn, so a scroll shows on the frame it happens in.
    view().place(camera.get_matrix());
    // Read after the steps and the new screen size, so pieces scrolled into view or uncovered this
    // frame are drawn in it.
    const Bounds& seen = camera.get_bounds();
    for (const auto& view : views->getViews())
        view->render = view->visible && view->intersects(seen);
    showOverlayText();
}

// Carries the flags and text chosen by the other methods over to the display objects. tick calls
// it last, so what doDrag decided shows in the same frame; guarded calls it directly.
void LevelArranger::showOverlayText() {
    cursor->setVisible(cursorVisible);
    overlayTextField->setVisible(overlayTextVisible);
    if (!overlayTextVisible) return;
    overlayTextField->setText(overlayText);
    overlayTextField->setX(overlayTextPlace.x);
    overlayTextField->setY(overlayTextPlace.y);
    // A level shown 15 pixels wide would give its label a width of -5 after the margins, so the
    // size stops at zero.
    overlayTextField->setWidth(std::max(0.0, overlayTextPlace.width));
    overlayTextField->setHeight(std::max(0.0, overlayTextPlace.height));
}
