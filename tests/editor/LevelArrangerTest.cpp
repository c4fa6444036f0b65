// The layout editor driven as the stage would drive it: mouse in screen pixels, key codes, frames.
// Covers the file round trip, failures that must not lose edits, painting, moving and turning levels,
// the palette and the camera's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "editor/EditorView.h"
#include "editor/LevelArranger.h"
#include "entities/Entity.h"
#include "level/LevelData.h"
#include "model/EntityType.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Shape.h"
#include "platform/Stage.h"
#include "platform/geom/Matrix.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "render/Views.h"
#include "support/ReadFile.h"
#include "support/StubSheets.h"

namespace fs = std::filesystem;

namespace {

std::string dataFile(const std::string& name) {
    return std::string(TARNWICK_SOURCE_DIR) + "/assets/data/" + name;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The game's view as the editor sees it: it draws nothing and keeps where it was placed.
struct NoView final : EditorView {
    void show(LevelArranger&) override {}
    void place(const platform::Matrix& matrix) override { placed = matrix; }
    void clear() override {}
    std::optional<platform::Matrix> placed;
};

class Editor : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelArranger::useView(view);
        EntityType::reset();
        LevelData::reset();
        LevelData::loadLevelsFromText(testsupport::readFile(dataFile("levels.txt")));
        EntityType::initFromText(testsupport::readFile(dataFile("assetsizes.txt")),
                                 testsupport::readFile(dataFile("assetlist.txt")));
        stubsheets::install();
        root = fs::temp_directory_path() /
               ("arranger-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "resources");
        fs::create_directories(root / "Desktop");
        for (const char* name : {"layout.txt", "layout_dream.txt"})
            fs::copy_file(dataFile(name), root / "resources" / name);
    }
    void TearDown() override {
        editor.reset();
        LevelArranger::disconnectView();
        fs::remove_all(root);
        Spritesheets::reset();
        EntityType::reset();
        LevelData::reset();
    }
    LevelArranger& open(const std::string& name = "layout.txt") {
        editor = std::make_unique<LevelArranger>(
            name, LevelArranger::Paths{(root / "resources").string(), (root / "Desktop").string()});
        editor->setScreen(21 * 48, 18 * 48);
        return *editor;
    }
    // Puts the mouse in the middle of a tile, or at a fraction of one.
    void mouseAt(double tx, double ty) {
        auto p = editor->camera.toScreen({tx, ty});
        editor->mouseX = p.x;
        editor->mouseY = p.y;
    }
    void centreOn(int32_t tx, int32_t ty) {
        editor->camera.x = tx;
        editor->camera.y = ty;
        editor->doScroll(); // the frame's clamp, so later frames keep the camera still
    }
    std::string saved(const std::string& name = "layout.txt") {
        return testsupport::readFile(root / "resources" / name);
    }
    int32_t twoByTwoObstacle() {
        for (int32_t t : EntityType::obstacleIDs) {
            Entity probe(t, nullptr);
            if (probe.width == 2 && probe.height == 2) return t;
        }
        return 0;
    }
    fs::path root;
    NoView view;
    std::unique_ptr<LevelArranger> editor;
};

// The same editor on a headless stage, driven by the stage's own mouse and key input.
TEST_F(Editor, StageInputReachesTheEditor) {
    auto stage = std::make_shared<platform::Stage>(21 * 48, 18 * 48 + 48);
    auto ed = std::make_shared<LevelArranger>(
        "layout.txt", LevelArranger::Paths{(root / "resources").string(), (root / "Desktop").string()});
    stage->addChild(ed);
    EXPECT_EQ(stage->color(), 0x505050u);

    // The key that opened the editor must not act in it: keys count from the next frame.
    stage->keyDown(17);
    EXPECT_FALSE(ed->dragMode);
    stage->enterFrame();
    ed->tick();

    // A press on the palette chooses and never paints: the first entity button after Drag and Remove.
    const double py = stage->stageHeight() - 24;
    stage->mouseDown(ed->palette->x() + 2 * 48 + 24, py);
    EXPECT_EQ(ed->cursorType, EntityType::grass);
    EXPECT_FALSE(ed->painting);
    stage->mouseUp(ed->palette->x() + 2 * 48 + 24, py);
    EXPECT_FALSE(ed->paletteVisible);

    // Ctrl-press inside level 0, release inside level 1: both join the selection.
    ed->tick();
    Level* a = ed->levels[0].get();
    Level* b = ed->levels[1].get();
    ed->camera.x = (a->offsetX + b->offsetX) / 2.0 + 1;
    ed->camera.y = (a->offsetY + b->offsetY) / 2.0 + 1;
    ed->camera.width = ed->camera.height = 200;
    ed->doScroll();
    auto pa = ed->camera.toScreen({a->offsetX + 0.5, a->offsetY + 0.5});
    auto pb = ed->camera.toScreen({b->offsetX + 0.5, b->offsetY + 0.5});
    stage->mouseDown(pa.x, pa.y, 0, false, true);
    EXPECT_TRUE(ed->dragMode);
    stage->mouseMove(pb.x, pb.y, true);
    stage->mouseUp(pb.x, pb.y);
    ASSERT_TRUE(ed->selectedLevels);
    EXPECT_NE(std::find(ed->selectedLevels->begin(), ed->selectedLevels->end(), a),
              ed->selectedLevels->end());
    EXPECT_NE(std::find(ed->selectedLevels->begin(), ed->selectedLevels->end(), b),
              ed->selectedLevels->end());

    // A wheel turn far beyond one notch leaves the camera a real size.
    stage->mouseWheel(pa.x, pa.y, 1000);
    EXPECT_GT(ed->camera.width, 0);
    EXPECT_GT(ed->camera.get_scale(), 0);

    // Leaving the stage stops every listener.
    stage->removeChild(ed);
    const auto selected = ed->selectedLevels;
    stage->mouseDown(pa.x, pa.y);
    stage->keyDown(17);
    EXPECT_EQ(ed->selectedLevels, selected);
    stage->removeChildren();
}

// A frame's own steps (scrolling, painting, the cursor and the outlines) work with the screen as the
// last frame left it; a new window size reaches the camera after them, for the frame's picture and
// the next frame's steps.
TEST_F(Editor, ANewWindowSizeReachesTheCameraAfterTheFramesSteps) {
    auto stage = std::make_shared<platform::Stage>(756, 504);
    auto ed = std::make_shared<LevelArranger>(
        "layout.txt", LevelArranger::Paths{(root / "resources").string(), (root / "Desktop").string()});
    stage->addChild(ed);
    ed->tick();
    const double before = ed->camera.get_scale();
    stage->resize(1512, 1008);
    ed->tick();
    const double after = ed->camera.get_scale();
    ASSERT_DOUBLE_EQ(after, 2 * before);
    EXPECT_DOUBLE_EQ(ed->cursor->scaleX(), before / 48) << "the cursor is placed with the old screen";
    ASSERT_TRUE(view.placed);
    EXPECT_DOUBLE_EQ(view.placed->a, after) << "the picture is drawn with the new one";
    ed->tick();
    EXPECT_DOUBLE_EQ(ed->cursor->scaleX(), after / 48);
    stage->removeChildren();
}

TEST_F(Editor, SavingAtOnceWritesTheShippedLayoutsByteForByte) {
    for (const char* name : {"layout.txt", "layout_dream.txt"}) {
        const std::string before = saved(name);
        open(name).onKeyDown(83);
        EXPECT_FALSE(editor->overlayTextVisible) << editor->overlayText;
        EXPECT_EQ(saved(name), before) << name;
        EXPECT_EQ(testsupport::readFile(root / "Desktop" / name), before) << name;
    }
}

TEST_F(Editor, DesktopCopyNeverReplacesAFileItDidNotWrite) {
    writeFile(root / "Desktop" / "layout.txt", "someone's notes");
    auto& ed = open();
    ed.onKeyDown(83);
    EXPECT_EQ(testsupport::readFile(root / "Desktop" / "layout.txt"), "someone's notes");
    const fs::path copy = root / "Desktop" / "layout (2).txt";
    EXPECT_EQ(testsupport::readFile(copy), saved());
    // Its own copy is replaced on the next save, with no third file.
    ed.levels[1]->offsetX += 1;
    ed.onKeyDown(83);
    EXPECT_EQ(testsupport::readFile(copy), saved());
    EXPECT_FALSE(fs::exists(root / "Desktop" / "layout (3).txt"));
}

TEST_F(Editor, FailedSaveOrReloadIsShownAndKeepsTheEdits) {
    auto& ed = open();
    ed.levels[1]->offsetX += 3;
    const std::string edited = ed.layoutText();
    bool reloaded = false;
    ed.onReload = [&](std::unique_ptr<LevelArranger>) { reloaded = true; };

    fs::remove_all(root / "resources");
    ed.onKeyDown(83); // the resource folder is gone
    EXPECT_TRUE(ed.overlayTextVisible);
    EXPECT_FALSE(ed.overlayText.empty());
    ed.onKeyDown(79); // nothing to read back
    EXPECT_FALSE(reloaded);

    fs::create_directories(root / "resources");
    writeFile(root / "resources" / "layout.txt", "not a layout");
    ed.onKeyDown(79);
    EXPECT_FALSE(reloaded);
    EXPECT_EQ(ed.layoutText(), edited);

    ed.onKeyDown(83); // the folder is back: the edits land
    EXPECT_EQ(saved(), edited);
}

// Zoomed out, ground can be painted far from the garden. Hundreds of tiles off is a garden like any
// other and saves; a tile that stretches the garden past what it can hold would write a file the game
// (and this editor) refuses to read, so nothing is written and the reader's error, naming the file,
// the piece and its place, is shown; the edits stay, and once mended they save.
TEST_F(Editor, ALayoutTheGameWouldRefuseIsNotSaved) {
    auto& ed = open();
    const std::string shipped = saved();
    ed.camera.width = 1000;
    ed.camera.height = 1000 * 18.0 / 21.0;
    centreOn(0, 0);
    ed.choose(EntityType::grass);
    auto paintAt = [&](int32_t x, int32_t y) {
        mouseAt(x + 0.5, y + 0.5);
        ed.onMouseDown(false);
        ed.tick();
        ed.onMouseUp();
    };
    paintAt(900, 800);
    ASSERT_TRUE(ed.overworldLevel->entities->at(900, 800, EntityType::grass));

    ed.onKeyDown(83);
    EXPECT_TRUE(ed.overlayTextVisible);
    const std::string file = (root / "resources" / "layout.txt").string();
    EXPECT_EQ(
        ed.overlayText.rfind("Incorrect layout file format: " + file + ": grass at 900,800 stretches ", 0),
        0u)
        << ed.overlayText;
    EXPECT_TRUE(saved() == shipped) << "the file keeps its last good layout";
    EXPECT_FALSE(fs::exists(root / "Desktop" / "layout.txt"));
    EXPECT_TRUE(ed.overworldLevel->entities->at(900, 800, EntityType::grass)) << "the edit is kept";

    ed.onKeyDown(46);
    paintAt(900, 800);
    ed.choose(EntityType::grass);
    paintAt(350, 5);
    ed.onKeyDown(83);
    EXPECT_NE(saved().find("\ngrass,350,5\n"), std::string::npos);
    EXPECT_EQ(saved().find("grass,900,800"), std::string::npos);
    EXPECT_NO_THROW(LevelData::readLayout(saved()));
}

// E and O hand the editor over to whatever opened it; an editor nobody wired throws at once, and the
// failure is no file's, so it is not shown as one.
TEST_F(Editor, KeysForAWayOutNobodyWiredThrow) {
    auto& ed = open();
    const struct {
        int32_t key;
        const char* message;
    } cases[] = {{69, "The layout editor's way back to the garden is not connected"},
                 {79, "The layout editor's reload is not connected"}};
    for (const auto& c : cases) {
        try {
            ed.onKeyDown(c.key);
            ADD_FAILURE() << c.key << ": nothing thrown";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(ed.overlayTextVisible) << c.key;
    }
}

TEST_F(Editor, ReloadReadsTheFileAfresh) {
    auto& ed = open();
    const std::string before = ed.layoutText();
    ed.levels[1]->offsetX += 3;
    std::unique_ptr<LevelArranger> fresh;
    ed.onReload = [&](std::unique_ptr<LevelArranger> next) { fresh = std::move(next); };
    ed.onKeyDown(79);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->layoutText(), before);
}

TEST_F(Editor, PaintingErasesFirstThenPlacesWithDirtUnderObstacles) {
    auto& ed = open();
    centreOn(5, 5);
    const int32_t obstacle = twoByTwoObstacle();
    ASSERT_NE(obstacle, 0);
    auto& ground = *ed.overworldLevel->entities;

    // Fresh editor: erase mode, a press clears the ground under the mouse.
    ground.add(std::make_shared<Entity>(EntityType::grass, &ed.update, 5, 5));
    mouseAt(5.5, 5.5);
    ed.onMouseDown(false);
    ed.tick();
    ed.onMouseUp();
    EXPECT_TRUE(ground.isEmpty(5, 5));

    ed.choose(obstacle);
    EXPECT_FALSE(ed.paletteVisible);
    ed.onMouseDown(false);
    ed.tick();
    ed.onMouseUp();
    const std::string name = EntityType::toString(obstacle);
    const std::string text = ed.layoutText();
    const auto at = text.find(name + ",5,5\n");
    ASSERT_NE(at, std::string::npos);
    for (const char* cell : {"dirt,5,5\n", "dirt,5,6\n", "dirt,6,5\n", "dirt,6,6\n"}) {
        const auto d = text.find(cell);
        EXPECT_NE(d, std::string::npos) << cell;
        EXPECT_LT(d, at) << cell;
    }

    // Grass lays no dirt.
    ed.choose(EntityType::grass);
    mouseAt(9.5, 9.5);
    ed.onMouseDown(false);
    ed.tick();
    ed.onMouseUp();
    EXPECT_TRUE(ground.at(9, 9, EntityType::grass));
    EXPECT_FALSE(ground.at(9, 9, EntityType::dirt));
}

TEST_F(Editor, GroundHidesTheLevelEntityBelowItUntilErased) {
    auto& ed = open();
    Level& level = *ed.levels[0];
    auto below = level.entities->all().front();
    ASSERT_TRUE(below->view);
    centreOn(below->x, below->y);
    ed.choose(EntityType::grass);
    mouseAt(below->x + 0.5, below->y + 0.5);
    ed.onMouseDown(false);
    ed.tick();
    ed.onMouseUp();
    EXPECT_FALSE(below->view->visible);
    EXPECT_FALSE(below->view->render); // hidden views are not drawn either
    ed.onKeyDown(46);
    ed.onMouseDown(false);
    ed.tick();
    ed.onMouseUp();
    EXPECT_TRUE(below->view->visible);
}

TEST_F(Editor, DragModeSelectsAndMovesLevelsInWholeTiles) {
    auto& ed = open();
    Level& level = *ed.levels[0];
    const int32_t ox = level.offsetX, oy = level.offsetY;
    const int32_t tx = ox + 1, ty = oy + 1;
    centreOn(tx, ty);
    ed.onKeyDown(17);
    EXPECT_TRUE(ed.dragMode);

    mouseAt(tx + 0.9, ty + 0.5);
    ed.tick(); // hovering names the level
    EXPECT_TRUE(ed.overlayTextVisible);
    EXPECT_EQ(ed.overlayText, level.name + " (0)");
    ed.onMouseDown(false);
    ASSERT_TRUE(ed.selectedLevels);
    EXPECT_EQ(*ed.selectedLevels, std::vector<Level*>{&level});
    ed.tick();
    EXPECT_EQ(level.offsetX, ox);
    mouseAt(tx + 1.1, ty + 0.5); // crosses one tile border
    ed.tick();
    ed.onMouseUp();
    EXPECT_EQ(level.offsetX, ox + 1);
    EXPECT_EQ(level.offsetY, oy);
    ed.tick(); // the selected level is outlined
    EXPECT_GE(ed.overlay->graphics().bounds().width, level.tilesWide);
    EXPECT_NE(ed.layoutText(), saved());

    // A press where no level lies clears the selection.
    ed.levels[0]->offsetX = ox;
    mouseAt(ox - 30.5, oy - 30.5);
    ed.onMouseDown(false);
    ed.onMouseUp();
    EXPECT_FALSE(ed.selectedLevels);
    EXPECT_FALSE(ed.selectedEntities);
}

TEST_F(Editor, GetLevelIDAnswersOnlyForOneLevel) {
    auto& ed = open();
    Level& a = *ed.levels[0];
    EXPECT_EQ(ed.getLevelID(a.offsetX, a.offsetY), 0);
    ed.levels[1]->offsetX = a.offsetX;
    ed.levels[1]->offsetY = a.offsetY;
    EXPECT_EQ(ed.getLevelID(a.offsetX, a.offsetY), -1);
}

TEST_F(Editor, TabTurnsOneSelectedLevelAndFourTurnsComeBack) {
    auto& ed = open();
    Level* level = ed.levels[0].get();
    const int32_t ox = level->offsetX, oy = level->offsetY, h = level->tilesHigh, w = level->tilesWide;
    auto hedge = std::make_shared<Entity>(EntityType::grass, &ed.update, ox, oy);
    ed.overworldLevel->entities->add(hedge);

    ed.onKeyDown(9); // paint mode: nothing
    EXPECT_EQ(ed.rotations[0], 0);

    centreOn(ox, oy);
    ed.onKeyDown(17);
    mouseAt(ox + 0.5, oy + 0.5);
    ed.onMouseDown(false);
    ed.onMouseUp();
    ed.onKeyDown(9);
    EXPECT_EQ(ed.rotations[0], 1);
    level = ed.levels[0].get();
    EXPECT_EQ((*ed.selectedLevels)[0], level);
    EXPECT_EQ(level->tilesWide, h);
    EXPECT_EQ(level->tilesHigh, w);
    EXPECT_EQ(hedge->x, ox + h - 1);
    EXPECT_EQ(hedge->y, oy);
    for (int i = 0; i < 3; ++i)
        ed.onKeyDown(9);
    EXPECT_EQ(ed.rotations[0], 0);
    EXPECT_EQ(hedge->x, ox);
    EXPECT_EQ(hedge->y, oy);

    // Two selected levels: nothing turns.
    ed.selectedLevels->push_back(ed.levels[1].get());
    ed.onKeyDown(9);
    EXPECT_EQ(ed.rotations[0], 0);
}

TEST_F(Editor, TurningRemovesLargeGroundEntitiesOnTheLevel) {
    auto& ed = open();
    Level& level = *ed.levels[0];
    const int32_t obstacle = twoByTwoObstacle();
    auto big = std::make_shared<Entity>(obstacle, &ed.update, level.offsetX + 1, level.offsetY + 1);
    ed.overworldLevel->entities->add(big);
    ed.selectedLevels = std::vector<Level*>{&level};
    ed.updateSelectedEntities();
    ed.dragMode = true;
    ed.onKeyDown(9);
    EXPECT_FALSE(big->parent);
    EXPECT_TRUE(ed.overworldLevel->entities->isEmpty(big->x, big->y)); // the turn rebuilt the level
}

TEST_F(Editor, PaletteListsTheGroundKindsThenEveryObstacle) {
    auto types = LevelArranger::paletteTypes();
    ASSERT_GE(types.size(), 6u + EntityType::obstacleIDs.size());
    EXPECT_EQ(types[0], EntityType::grass);
    EXPECT_EQ(types[5], EntityType::exit);
    EXPECT_TRUE(
        std::equal(EntityType::obstacleIDs.begin(), EntityType::obstacleIDs.end(), types.begin() + 6));
    auto& ed = open();
    ed.choose(EntityType::snow);
    EXPECT_EQ(ed.cursorType, EntityType::snow);
    EXPECT_TRUE(ed.cursorAnimation);
    EXPECT_FALSE(ed.dragMode);
    ed.onKeyDown(8);
    EXPECT_FALSE(ed.cursorAnimation);
}

// Each entry's icon is the frame that painting with it lays, whether the kind lists its animation or
// a probe finds its resting frame; a kind whose sheet is missing stops the editor from opening.
TEST_F(Editor, EveryPaletteIconShowsTheFramePaintingLays) {
    auto& ed = open();
    const auto types = LevelArranger::paletteTypes();
    ASSERT_EQ(ed.palette->numChildren(), static_cast<int>(2 + types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(EntityType::toString(types[i]));
        auto button =
            std::dynamic_pointer_cast<platform::Sprite>(ed.palette->getChildAt(static_cast<int>(2 + i)));
        ASSERT_TRUE(button && button->numChildren() == 1);
        auto icon = std::dynamic_pointer_cast<DisplayListSpritesheetView>(button->getChildAt(0));
        ASSERT_TRUE(icon && icon->view->animator->animation);
        ed.choose(types[i]);
        mouseAt(-40.5, -40.5);
        ed.onMouseDown(false);
        ed.doPaint();
        ed.onMouseUp();
        const auto painted = ed.overworldLevel->entities->all().back();
        EXPECT_EQ(painted->type, types[i]);
        EXPECT_EQ(painted->view->animator->animation->name, icon->view->animator->animation->name);
    }
    editor.reset();

    const std::string sheet = EntityType::assetNames.at(EntityType::obstacleIDs.back());
    Spritesheets::spritesheets.erase(sheet);
    try {
        open();
        FAIL() << "opened without the sheet " << sheet;
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Spritesheet does not exist: " + sheet);
    }
}

TEST_F(Editor, WheelZoomIsBounded) {
    auto& ed = open();
    struct Case {
        double delta;
        double width;
    };
    for (Case c : {Case{1, 21 * 0.97}, Case{-1, 21 * 1.03}, Case{34, 21 * 0.5}, Case{-1000, 42}}) {
        ed.camera.width = 21;
        ed.camera.height = 18;
        ed.onMouseWheel(c.delta);
        EXPECT_NEAR(ed.camera.width, c.width, 1e-9) << c.delta;
        EXPECT_NEAR(ed.camera.height / ed.camera.width, 18.0 / 21.0, 1e-9) << c.delta;
    }
    for (int i = 0; i < 100; ++i)
        ed.onMouseWheel(500);
    EXPECT_GE(ed.camera.height, LevelArranger::MIN_CAMERA_TILES);
    EXPECT_GT(ed.camera.get_scale(), 0);
    for (int i = 0; i < 100; ++i)
        ed.onMouseWheel(-500);
    EXPECT_LE(ed.camera.width, LevelArranger::MAX_CAMERA_TILES);
}

TEST_F(Editor, ArrowScrollingStopsOneTileBeyondTheContent) {
    auto& ed = open();
    double maxX = 0;
    for (const auto& l : ed.levels)
        if (l) maxX = std::max<double>(maxX, l->offsetX + l->tilesWide);
    for (const auto& e : ed.entities->all())
        maxX = std::max<double>(maxX, e->x + e->width);
    ed.tick();
    ed.right = true;
    double last = ed.camera.x;
    ed.tick();
    EXPECT_NEAR(ed.camera.x - last, 8 / ed.camera.get_scale(), 1e-9);
    // The frame step itself places the game's view where the camera now looks: the view's drawing
    // may be skipped on a frame that seems unchanged, so it cannot be left to place itself.
    EXPECT_EQ(view.placed, ed.camera.get_matrix());
    for (int i = 0; i < 5000; ++i)
        ed.tick();
    EXPECT_DOUBLE_EQ(ed.camera.x, maxX + 1 - ed.camera.width / 2);
}

} // namespace
