// The layout editor in the running game: opened from the garden, drawn in the scene's game view, and
// swapped with a fresh read of its file or a new garden.
#include "shell/EditorSide.h"

#include <memory>
#include <string>

#include "base/AssetNames.h"
#include "editor/EditorView.h"
#include "editor/LevelArranger.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/MainThread.h"
#include "platform/System.h"
#include "render/Renderer.h"
#include "render/Spritesheets.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "storage/Progress.h"

namespace {

// Puts `next` in the place of the world shown now and makes it the world the frame loop ticks. The
// one leaving is kept until the next frame: the swap runs inside its own key handler.
void swapWorld(const std::shared_ptr<World>& next, const std::shared_ptr<platform::DisplayObject>& shown) {
    auto leaving = Main::activeWorld;
    Main::swapWorld(dynamic_cast<platform::DisplayObject*>(leaving.get()), next, shown,
                    Main::WorldPlace::Same);
    platform::MainThread::post([leaving] {});
}

// O puts a fresh read of the file in the editor's place; E leaves for a new garden built from the
// shipped layout, as a start would build it. Nothing is saved either way.
void wireEditor(LevelArranger& editor) {
    editor.onReload = [](std::unique_ptr<LevelArranger> fresh) {
        std::shared_ptr<LevelArranger> next(std::move(fresh));
        wireEditor(*next);
        swapWorld(next, next);
    };
    editor.onLeave = [] {
        auto garden = Overworld::create();
        Progress::importHugs(garden->levels);
        Main::overworld = garden;
        swapWorld(garden, garden);
    };
}

void openEditor(const std::string& filename) {
    // The palette's Drag and Remove icons are read only when the editor is first wanted.
    for (const auto& sheet : AssetNames::editorSheets())
        if (!Spritesheets::spritesheets.count(sheet.name))
            Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
    LevelArranger::Paths paths;
    paths.resourceDir = EditorSide::resources;
    if (auto home = platform::System::getEnv("HOME")) paths.desktopDir = *home + "/Desktop";
    auto editor = std::make_shared<LevelArranger>(filename, paths);
    wireEditor(*editor);
    // The garden's controls mean nothing in the editor; the garden shows them again on return.
    GardenSurroundings::hud().hide(0);
    swapWorld(editor, editor);
}

// The scene's game view draws the editor's renderer through the editor's camera, which the editor's
// frame step sets; drawing only draws.
class SceneEditorView final : public EditorView {
  public:
    void show(LevelArranger& editor) override {
        if (!Scene::game) return;
        LevelArranger* shown = &editor;
        Scene::game->setRender([shown](const platform::Rectangle& rect) {
            if (shown->renderer && Renderer::initialized) shown->renderer->render(*Scene::game, rect);
        });
    }
    void place(const platform::Matrix& matrix) override {
        if (Scene::game) Scene::game->setMatrix(matrix);
    }
    void clear() override {
        if (Scene::game) Scene::game->setRender(nullptr);
    }
};

SceneEditorView sceneEditorView;

} // namespace

void EditorSide::connect() {
    LevelArranger::useView(sceneEditorView);
}

void EditorSide::open(const std::string& filename) {
    openEditor(filename);
}
