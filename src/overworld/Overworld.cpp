// Building the garden, reading its layout, and the frame step, input queue, mode switching and grid
// questions of the world.
#include "overworld/Overworld.h"
#include "base/MainFlags.h"

#include <algorithm>

#include "audio/Audio.h"
#include "audio/SoundEffects.h"
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/SnowmanGarden.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "level/LevelProgress.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/LayoutFile.h"
#include "model/Random.h"
#include "model/SignalThing.h"
#include "overworld/GardenMusicWorld.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/MusicChoice.h"
#include "platform/Assets.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/StateMarks.h"
#include "render/FPSCounter.h"
#include "render/Renderer.h"
#include "render/SpritesheetView.h"
#include "render/ViewLayer.h"
#include "render/Views.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace {

// Entities made with the world's signal are listed by the grids; the world hands them the signal
// by pointer, and the signal outlives them (see the destructor).
std::shared_ptr<Entity> makeEntity(int32_t type, SignalThing* update, int32_t x, int32_t y) {
    return std::make_shared<Entity>(type, update, x, y);
}

} // namespace

Overworld::Overworld(bool dreamWorld) {
    dream = dreamWorld;
    // Colours are used up: each world takes the front one off the shared list, so the four
    // starting colours serve the first four worlds, and a fifth gets 0xFFFF00FF, the same value as
    // the first.
    if (!colors.empty()) {
        col = colors.front();
        colors.erase(colors.begin());
    } else {
        col = 0xFFFF00FF;
    }
    ending = false;
    ended = false;
    renderer = std::make_unique<Renderer>();
    inputQueue.clear();
    levels.clear();
    entities = std::make_shared<Entities>(nullptr, nullptr);
    views = std::make_shared<Views>();
    // Tinting hangs on the view list itself, so a view is coloured as it is added, whichever code
    // made its entity. The hook is set before any layout entity exists.
    views->onAdded = [this](const std::shared_ptr<SpritesheetView>& view) { tint(view); };
    // The grid's callbacks hold the views weakly, so the grid does not keep them alive; once the
    // views are gone the lock fails and adding or removing an entity simply draws nothing.
    std::weak_ptr<Views> weakViews = views;
    entities->onAdded = [weakViews](const std::shared_ptr<Entity>& e) {
        if (auto v = weakViews.lock()) v->addEntity(e);
    };
    entities->onRemove = [weakViews](const std::shared_ptr<Entity>& e) {
        if (auto v = weakViews.lock()) v->removeEntity(e);
    };
    if (dream) {
        views->set_layers(
            {EntityType::floor, EntityType::sign, EntityType::path, EntityType::grid, EntityType::all});
    } else {
        views->set_layers({EntityType::background, EntityType::floor, EntityType::path, EntityType::dirt,
                           EntityType::grid, EntityType::all});
    }
    for (const auto& layer : views->getLayers())
        renderer->queue(layer->views);
    update = std::make_unique<SignalThing>();
    camera = std::make_shared<::camera::Camera>();
    cameraForCalculations = std::make_shared<::camera::Camera>();
    // The fake level takes raw pointers to the grid and the signal, so both must exist by now, and
    // the destructor releases the fake level before either of them.
    fakeLevel = std::make_shared<Level>(-1, 0, entities.get(), update.get(), 0, 0);
    fakeLevel->overworld = this;
}

Overworld::~Overworld() {
    // Entities hold the signal by pointer and their views sit in the layers: drop them first.
    player.reset();
    // A raw pointer into levels or to fakeLevel, cleared before its owners go.
    activeLevel = nullptr;
    levels.clear();
    fakeLevel.reset();
    if (entities) {
        // The callbacks go first, so entities dropped while the grid falls apart are no longer
        // reported to the views.
        entities->onAdded = nullptr;
        entities->onRemove = nullptr;
    }
    entities.reset();
    views.reset();
    renderer.reset();
    // The choice holds a reference to the music world, so it must go before it.
    musicChoice.reset();
    musicWorld.reset();
}

std::shared_ptr<Overworld> Overworld::create() {
    // The default argument makes this the garden with dream false. init runs on the finished
    // object because it calls virtual methods, whose overrides a constructor could not reach.
    auto world = std::make_shared<Overworld>();
    world->init();
    return world;
}

namespace {

// The rooms of the garden the game holds (not of a dream world, which has its own rooms).
class GardenOfTheGame final : public SnowmanGarden {
  public:
    // Collects the rooms anew on each call, skipping slots where the layout places no level. The
    // list is empty while the game holds no garden, and its raw pointers last as long as that
    // garden's levels.
    std::vector<EntityRoom*> gardenRooms() override {
        std::vector<EntityRoom*> out;
        if (const auto garden = GardenSurroundings::game().garden())
            for (const auto& l : garden->levels)
                if (l) out.push_back(l.get());
        return out;
    }
};

// One object with static lifetime, so the pointer handed out in installServices outlives any
// single world. It looks up the current garden when asked and so needs no renewal when the garden
// changes.
GardenOfTheGame gardenOfTheGame;

} // namespace

void Overworld::installServices() {
    // Snowman records find the others of their dream group in the garden's rooms.
    Dizedur::setGarden(&gardenOfTheGame);
}

void Overworld::playSound(const std::string& alias) {
    SoundEffects::play(alias);
}

void Overworld::init() {
    installServices();
    // 16. The layout: levels and the garden's own entities.
    load();
    // 17. A green background under every floor that is neither snow nor dirt.
    std::vector<std::shared_ptr<Entity>> all = entities->array;
    // Walks a copy of the array, since adding backgrounds to the grid while iterating over its own
    // array could invalidate the iterators.
    for (const auto& e : all) {
        if (!EntityType::is(e->type, EntityType::floor)) continue;
        if (e->type == EntityType::snow || e->type == EntityType::dirt) continue;
        // A tile that already has a background keeps it, so two floor entities on one tile still
        // get a single green square.
        if (entities->at(e->x, e->y, EntityType::background)) continue;
        auto background = makeEntity(EntityType::background, update.get(), e->x, e->y);
        background->still("green");
        entities->add(background);
    }
    // 18.
    if (MainFlags::touchscreen) createGrid();
    // 19. The level the player starts in.
    if (dream || levels.empty()) {
        activeLevel = fakeLevel.get();
    } else {
        int index = Progress::getActiveLevel();
        auto placed = [this](int i) {
            // Rejects negative and too large indices as well as empty slots, because levels keeps
            // a null wherever the layout places nothing.
            return i >= 0 && i < static_cast<int>(levels.size()) && levels[size_t(i)];
        };
        if (!placed(index)) {
            // A saved level that a new layout no longer places (or a damaged index) must not lock the
            // player out: the game starts in the first placed level and remembers that instead.
            const int saved = index;
            index = 0;
            // With slots {null, null, level} and a saved index of 7 the search stops at 2. If
            // nothing is placed it stops at levels.size(), which placed rejects, and the fake
            // level is used.
            while (index < static_cast<int>(levels.size()) && !placed(index))
                ++index;
            platform::log("Saved active level " + std::to_string(saved) +
                          " does not exist; starting in level " + std::to_string(index));
            Progress::setActiveLevel(index);
        }
        activeLevel = placed(index) ? levels[static_cast<size_t>(index)].get() : fakeLevel.get();
    }
    // 20, 21. The player.
    player = makeEntity(EntityType::player, update.get(), activeLevel->spawnX, activeLevel->spawnY);
    player->id = 1;
    activeLevel->entities->add(player);
    activeLevel->saveReset();
    activeLevel->playerIdle("left");
    // 22. Saved levels.
    for (const auto& level : levels) {
        if (!level) continue;
        GardenSurroundings::records().loadLevel(*level);
        level->loaded = true;
        level->updateFlowers();
        if (level->hasCompletedWithoutReentering) spawnButterflyIn(*level);
    }
    // 23. Saved standing on an open entrance: the player starts on the ground. The dream has no rooms:
    // its ground is its one level, and taking that away would leave its undo and reset controls off.
    if (activeLevel && activeLevel != fakeLevel.get() &&
        entities->at(player->x, player->y, EntityType::entrance_open)) {
        // Changing rooms means leaving one grid and joining the other; the null activeLevel
        // afterwards is what marks the player as being on the ground.
        activeLevel->entities->remove(player);
        fakeLevel->entities->add(player);
        activeLevel = nullptr;
    }
    // 24 - 26.
    state = PlayerState::Still;
    initCamera();
    GardenSurroundings::inputModes().makeModes(*this);
    // 27.
    stageListener = addEventListener("addedToStage", [this](platform::Event& e) { onAddedToStage(e); });
    // 28, 29.
    menuCameraWidth = 9;
    menuCameraHeight = 8;
    if (auto floorLayer = views->getLayer(EntityType::floor)) floorLayer->set_sorted(true);
    if (auto allLayer = views->getLayer(EntityType::all)) allLayer->set_sorted(true);
}

// ---------------------------------------------------------------------------------------------------
// Layout

void Overworld::load() {
    // The progress record decides here, not this world's own dream flag: once canDream holds, the
    // garden too is read from layout_dream.
    layoutName = Progress::canDream() ? "layout_dream" : "layout";
    loadLayout(platform::Assets::getText(layoutName));
}

// Works in passes that depend on each other: garden entities, then levels, then the dream cut,
// which needs the level bounds, then the extent. Apart from the trailer's snowballs, a second call
// adds what is missing, since entities of the same type on a tile and levels already placed are
// skipped.
void Overworld::loadLayout(const std::string& text) {
    LayoutFile layout = LevelData::readLayout(text, layoutName);
    Level& fake = *fakeLevel;
    // Garden entities first: their cells are marked so that a level never places its own there.
    for (const auto& line : layout.entities) {
        if (EntityType::is(line.type, EntityType::sign)) continue;
        // In trailer mode this one obstacle becomes three snowballs: for a line at (10, 5), large
        // and medium share (10, 5) and small lies at (9, 5). The continue also leaves the cell
        // without the overwrite mark.
        if (MainFlags::trailer && line.name == "obstacle-27") {
            auto large = makeEntity(EntityType::large, update.get(), line.x, line.y);
            auto medium = makeEntity(EntityType::medium, update.get(), line.x, line.y);
            auto small = makeEntity(EntityType::small, update.get(), line.x - 1, line.y);
            fake.entities->add(large);
            fake.entities->add(medium);
            fake.entities->add(small);
            large->doIdle();
            medium->doIdle();
            small->doIdle();
            continue;
        }
        if (fake.entities->at(line.x, line.y, line.type)) continue;
        auto e = makeEntity(line.type, update.get(), line.x, line.y);
        fake.entities->add(e);
        e->doIdle();
        // The mark goes on the world's grid, not the fake level's, because the world's grid is the
        // one handed to the levels built below.
        if (Cell* cell = entities->cell(line.x, line.y)) cell->overwrite = true;
    }
    const bool dreamCut = Progress::canDream() && !Progress::wholeDreamOpen();
    for (size_t i = 0; i < layout.levels.size(); ++i) {
        if (i < levels.size() && levels[i]) continue;
        // The list grows even for slots that stay empty, so a level's position in it remains its
        // layout index, which the saved active level relies on.
        if (i >= levels.size()) levels.resize(i + 1);
        const auto& placement = layout.levels[i];
        if (!placement) {
            levels[i] = nullptr;
            continue;
        }
        // During the dream cut just group 1 is built, and an index beyond levelGroup counts as
        // outside it. With groups {1, 2, 1}, levels 0 and 2 are built and slot 1 stays null. Level
        // 0 has to be in group 1, or the check further down throws.
        if (dreamCut && !(i < LevelData::levelGroup.size() && LevelData::levelGroup[i] == 1)) continue;
        auto level = std::make_shared<Level>(static_cast<int32_t>(i), 0, entities.get(), update.get(),
                                             placement->x, placement->y);
        level->overworld = this;
        levels[i] = level;
    }
    if (dreamCut) {
        // Removes garden entities that lie in no built level and have y greater than 8: one at y 8
        // stays, one at y 9 goes. This must follow the level loop, as getLevelByBounds sees the
        // levels placed so far, and it walks a copy because removal changes the array.
        std::vector<std::shared_ptr<Entity>> copy = fake.entities->array;
        for (const auto& e : copy)
            if (&getLevelByBounds(e->x, e->y) == &fake && e->y > 8) fake.entities->remove(e);
    }
    // The garden's extent is the union of its levels; it is measured from level 0, which every
    // garden needs (the player's first room).
    if (levels.empty() || !levels[0]) throw platform::Error("Incorrect layout file format: no level 0");
    // The greatest values are exclusive edges. With level 0 at x 0, 6 wide, and another at x -4, 5
    // wide, leastX is -4, greatestX is 6 and tilesWide becomes 10. Level 0 passes through the loop
    // too, so its own width counts.
    int32_t leastX = levels[0]->offsetX, greatestX = levels[0]->offsetX;
    int32_t leastY = levels[0]->offsetY, greatestY = levels[0]->offsetY;
    for (const auto& level : levels) {
        if (!level) continue;
        leastX = std::min(leastX, level->offsetX);
        leastY = std::min(leastY, level->offsetY);
        greatestX = std::max(greatestX, level->offsetX + level->tilesWide);
        greatestY = std::max(greatestY, level->offsetY + level->tilesHigh);
    }
    offsetX = leastX;
    offsetY = leastY;
    tilesWide = greatestX - leastX;
    tilesHigh = greatestY - leastY;
}

// ---------------------------------------------------------------------------------------------------
// Seams to the parts built beside the garden

void Overworld::clearButtonHighlights() {
    GardenSurroundings::hud().clearButtonHighlights();
}

void Overworld::updateBackgroundMusic() {
    // Without the audio definition (a headless tool or test) there is no music to choose from.
    if (Audio::music.aliases.empty()) return;
    // Built on first use, so within a frame this has to run before updateOverlayMusic, which does
    // nothing until a choice exists.
    if (!musicChoice) {
        musicWorld = std::make_unique<GardenMusicWorld>(*this);
        musicChoice = std::make_unique<MusicChoice>(*musicWorld);
    }
    musicChoice->updateBackgroundMusic();
    music = musicChoice->music;
}

void Overworld::updateOverlayMusic() {
    if (musicChoice) musicChoice->updateOverlayMusic();
}

void Overworld::showThoughtBubble(const std::string& text) {
    // An open menu suppresses text bubbles; set_menu has already closed the one that was showing.
    if (menu) return;
    GardenSurroundings::bubble().showText(*this, text);
    updateBubblePosition();
}

void Overworld::closeBubble(bool immediately) {
    GardenSurroundings::bubble().close(immediately);
}

void Overworld::hideBubble() {
    GardenSurroundings::bubble().hide();
}

// ---------------------------------------------------------------------------------------------------
// Frame step, input queue and mode switching

void Overworld::tick() {
    GardenSurroundings::game().countFrame(col);
    if (MainFlags::focused) {
        updateBackgroundMusic();
        updateOverlayMusic();
    }
    // The animators run before checkLostMove and the renderer update, so both see the state that
    // this frame's dispatch left. Unlike the music, these steps also run without focus.
    animateSnowmen();
    updateAnimators();
    checkLostMove();
    updateRenderer();
}

void Overworld::updateAnimators() {
    update->dispatch();
}

void Overworld::updateRenderer() {
    // The title has a fixed framing, which choosing a target from the player's situation would
    // replace. The steps after it run in order: the bubble is placed and views are selected with
    // the camera already moved for this frame.
    if (!titleScreen) updateCameraTarget();
    updateCamera();
    updateBubblePosition();
    selectViewsToRender();
}

void Overworld::selectViewsToRender() {
    // The camera's rectangle, once for every view.
    const Bounds c = camera->get_bounds();
    for (const auto& view : views->getViews()) {
        if (!view->visible) {
            view->render = false;
            continue;
        }
        // The comparison is strict, so views that merely touch the edge are left out: with the
        // camera at x 0, 10 wide, bounds starting at 10 give 10 < 10, which fails. A view without
        // bounds is tested as a single point, with the near edge inside and the far edge outside.
        if (view->bounds) {
            const Bounds& b = *view->bounds;
            view->render = std::max(c.x, b.x) < std::min(c.x + c.width, b.x + b.width) &&
                           std::max(c.y, b.y) < std::min(c.y + c.height, b.y + b.height);
        } else {
            view->render =
                c.x <= view->x && view->x < c.x + c.width && c.y <= view->y && view->y < c.y + c.height;
        }
    }
}

void Overworld::takeInput(int32_t code) {
    // Breaking off a long walk clears stop on the newest history state, but not while the walk is
    // still on its first step. This must come before longWalk is cleared.
    if (longWalk && !firstMove && activeLevel && !activeLevel->history->states.empty())
        activeLevel->history->states.back()->stop = false;
    longWalk = false;
    // Code 0 just breaks off a long walk; codes already queued and a step in progress stay as they
    // are.
    if (code == 0) return;
    // A new input replaces whatever was pending: code 37 leaves the queue as {1, 37}. A player at
    // rest acts on it at once; otherwise the codes wait in the queue.
    inputQueue.clear();
    inputQueue.push_back(1);
    inputQueue.push_back(code);
    if (state == PlayerState::Still) checkInput();
}

void Overworld::undo() {
    if (dream) {
        // The state goes back to Still first, so a step under way no longer counts as one when the
        // level undoes. The dream goes straight to its fake level, while in the garden an undo on
        // the ground does nothing.
        state = PlayerState::Still;
        fakeLevel->firstUndo = true;
        fakeLevel->undo();
    } else if (activeLevel) {
        state = PlayerState::Still;
        activeLevel->firstUndo = true;
        activeLevel->undo();
    }
}

void Overworld::reset() {
    if (activeLevel) {
        state = PlayerState::Still;
        activeLevel->reset();
        // The pointer is tested again because reset runs level code that can reach back into this
        // world. Resets in the level named Pell are not counted in the progress.
        if (activeLevel && activeLevel->name != "Pell") Progress::didReset();
    }
    clearButtonHighlights();
}

void Overworld::updateHUD() {
    if (activeLevel) {
        // During a long walk the buttons keep the state they had before it.
        if (longWalk) return;
        const auto& states = activeLevel->history->states;
        GardenHud& hud = GardenSurroundings::hud();
        // Undo needs an older state to return to: with one state in the history it is off, with
        // two it is on. Reset is off when the newest state is itself a reset, so it cannot be
        // repeated with nothing in between.
        hud.setUndoEnabled(states.size() > 1);
        hud.setResetEnabled(!states.empty() && !states.back()->reset);
    } else {
        GardenSurroundings::hud().setUndoEnabled(false);
        GardenSurroundings::hud().setResetEnabled(false);
    }
}

void Overworld::onResize(platform::Event&) {
    updateCamera();
    GardenSurroundings::hud().resize();
}

std::shared_ptr<InputMode> Overworld::set_inputMode(std::shared_ptr<InputMode> mode) {
    // Setting the current mode again must not deactivate and reactivate it. On a real change the
    // old mode is deactivated while inputMode still names it, and the new one is activated after
    // the field has been written.
    if (mode == inputMode) return mode;
    const bool tookInput = inputMode != nullptr;
    if (inputMode) GardenSurroundings::inputModes().deactivate(*inputMode);
    inputMode = mode;
    if (inputMode) GardenSurroundings::inputModes().activate(*inputMode);
    // Marks just the change between having a mode and having none; a swap of one mode for another
    // leaves no mark.
    if (tookInput != (inputMode != nullptr)) platform::StateMarks::mark(inputMode ? "input" : "no-input");
    return mode;
}

std::shared_ptr<Menu> Overworld::set_menu(std::shared_ptr<Menu> value) {
    if (value == menu) return value;
    // One menu may replace another directly, as with a submenu: the old one is removed and the
    // opening steps run again without passing through the idle mode.
    if (menu) GardenSurroundings::menus().remove(*menu);
    menu = value;
    if (value) {
        // The ring opens at the distance from the player that the camera's zoom gives the bubble.
        GardenSurroundings::bubble().setOffset(*this, bubbleOffset());
        GardenSurroundings::menus().show(*this, *value);
        // While a menu is open no input mode is active, and the queue is emptied below so that
        // steps pressed before it opened do not run after it closes.
        set_inputMode(nullptr);
        closeBubble(true);
        updateBubblePosition();
        playSound("thought_bubble_open");
        inputQueue.clear();
        if (GardenSurroundings::menus().centresCamera(*value)) updateCameraTargetToMenu(*value);
        GardenSurroundings::hud().hide(0.5);
    } else {
        // Closing restores the idle mode and leaves the camera's way back to later updates,
        // through the flag set next.
        set_inputMode(GardenSurroundings::inputModes().idleMode(*this));
        tweenCameraFromMenu = true;
    }
    updateHUD();
    return value;
}

bool Overworld::get_allCompleted() {
    if (Progress::canDream()) {
        if (dream) {
            int built = 0;
            for (const auto& e : fakeLevel->entities->array)
                if (e->type == EntityType::dizedur) ++built;
            // The dream needs at least 11 of these entities: 10 still gives false.
            return built > 10;
        }
        // At night the garden is complete when its dream is.
        return GardenSurroundings::game().dreamCompleted();
    }
    if (dream) return false;
    // Levels without snowmen cannot hold the garden back, and the first unfinished level with
    // snowmen decides the answer. A garden with no such levels counts as complete.
    for (const auto& level : levels)
        if (level && !level->snowmen.empty() && !level->get_completed()) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Grid queries, touch grid and tint

Level& Overworld::getLevelAt(int32_t x, int32_t y) {
    // Asks for an actual floor entity of the level, so a tile inside its rectangle but without
    // floor belongs to the ground. The result is a valid reference in either case; compare it with
    // fakeLevel to recognise the ground.
    for (const auto& level : levels)
        if (level && level->entities->at(x, y, EntityType::floor)) return *level;
    return *fakeLevel;
}

// Goes by the level's rectangle, with or without floor on the tile. Where rectangles overlap the
// lowest layout index wins; areLevelsOverlappingHere tells whether that happens.
Level& Overworld::getLevelByBounds(int32_t x, int32_t y) {
    for (const auto& level : levels)
        if (level && level->contains(x, y)) return *level;
    return *fakeLevel;
}

bool Overworld::areLevelsOverlappingHere(int32_t x, int32_t y) {
    int count = 0;
    for (const auto& level : levels)
        if (level && level->contains(x, y)) ++count;
    return count > 1;
}

void Overworld::createGrid() {
    // Measured once before the loop, so the marks added on the way do not change the area being
    // walked.
    const Bounds rect = entities->getBounds();
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
            Cell* cell = entities->cell(x, y);
            if (!cell || cell->physical.empty()) continue;
            // A mark is left out when any of the four tiles meeting at its low-x, low-y corner is
            // dirt. For (5, 3) these are (4, 2), (4, 3), (5, 3) and (5, 2).
            if (entities->at(x - 1, y - 1, EntityType::dirt) || entities->at(x - 1, y, EntityType::dirt) ||
                entities->at(x, y, EntityType::dirt) || entities->at(x, y - 1, EntityType::dirt))
                continue;
            createGridAt(x, y, 0x423F4E, 0.15);
        }
    }
}

void Overworld::createGridAt(int32_t x, int32_t y, uint32_t color, double alpha) {
    auto mark = makeEntity(EntityType::grid, update.get(), x, y);
    if (mark->view) {
        mark->view->alpha = alpha;
        mark->view->color(color);
    }
    entities->add(mark);
}

void Overworld::tint(const std::shared_ptr<SpritesheetView>& view) {
    if (!view || !EntityType::is(view->type, EntityType::tinted)) return;
    const int32_t x = view->x;
    const int32_t y = view->y;
    auto k = [](uint32_t seed) { return Random::int_(10, 0, static_cast<int32_t>(seed)); };
    // Unsigned arithmetic lets negative positions and large products wrap round, where signed
    // overflow would be undefined.
    const auto ux = static_cast<uint32_t>(x);
    const auto uy = static_cast<uint32_t>(y);
    // The seed comes from the position alone, so a view added at the same place gets the same
    // shade each time. Separate multipliers vary the channels independently: at (2, 1) the seeds
    // are 37399, 3029 and 14175. A drawn 4 gives a factor of 0.96.
    view->red = k(ux * 6709u + uy * 23981u) * -0.01 + 1;
    view->green = k(ux * 341u + uy * 2347u) * -0.01 + 1;
    view->blue = k(ux * 5439u + uy * 3297u) * -0.01 + 1;
}

void Overworld::resetStatics() {
    // Building worlds uses up the colours, so without this a test would depend on how many worlds
    // came before it. The values repeat the initialisers in the class, and both places must change
    // together.
    colors = {0xFFFF00FF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    maxWhitespaceLeft = 0.125;
    maxWhitespaceRight = 0.125;
    maxWhitespaceTop = 0.075;
    maxWhitespaceBottom = 0.075;
}
