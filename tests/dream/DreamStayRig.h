// A garden and its dream on the headless back end for tests of a stay in the dream: the dream built
// from a fixture layout, both worlds in Main's slots, the dream on a stand-in stage container, and
// the full-screen fades answered at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dream/DreamWorld.h"
#include "platform/Sprite.h"
#include "render/camera/Camera.h"
#include "support/FixtureDream.h"
#include "support/GardenRig.h"
#include "support/RecordingDreamScreen.h"
#include "support/RecordingLevelScreen.h"

namespace dreamstay {

// Two rooms of the first group; the dream's balls and benches are placed by each test.
inline const char* kLevels = "Ash\nbald buttons\n1\n#######\n#'''''#\n#''Q''#\n#'''''#\n#######\n\n"
                             "Birch\nbald buttons\n1\n#####\n#'''#\n#'''#\n#####\n";
inline const char* kLayout = "LAYOUT VERSION 1\n\n0,0\n10,0\n\n";

using testsupport::FixtureDream;

class Stay {
  public:
    explicit Stay(const char* progress = R"({"canDream": true})") {
        if (progress) garden.saveProgress(progress);
        garden.build();
        dream = std::make_shared<FixtureDream>(kLayout);
        dream->init();
        // The extent of the fixture's rooms, where a layout pass has not measured it.
        if (dream->minWorldX > dream->maxWorldX) {
            dream->minWorldX = 0;
            dream->minWorldY = 0;
            dream->maxWorldX = 14;
            dream->maxWorldY = 4;
        }
        // The window's size, as on the stage.
        dream->camera->screenWidth = 756;
        dream->camera->screenHeight = 504;
        dream->camera->screenSafeArea = platform::Rectangle(0, 0, 756, 504);
        Main::overworld = garden.world;
        Main::dreamWorld = dream;
    }

    // The dream takes the garden's place in a container, as falling asleep does.
    void enter() {
        holder->addChild(dream);
        Main::activeWorld = dream;
        garden.world = dream;
    }

    // The player moved to a tile (through the grid, as a step moves it).
    void putPlayer(int32_t x, int32_t y) { dream->player->move(x - dream->player->x, y - dream->player->y); }

    // An entity of the type added to the dream's own grid at a tile.
    std::shared_ptr<Entity> add(int32_t type, int32_t x, int32_t y) {
        auto e = std::make_shared<Entity>(type, dream->update.get(), x, y);
        dream->fakeLevel->entities->add(e);
        return e;
    }

    gardenrig::Garden garden{[] {
        gardenrig::Options o;
        o.layout = kLayout;
        o.levels = kLevels;
        return o;
    }()};
    std::shared_ptr<DreamWorld> dream;
    std::shared_ptr<platform::Sprite> holder = std::make_shared<platform::Sprite>();
    // The dark fades (and every other thing the levels ask of the screen).
    testsupport::RecordingLevelScreen screen;
    // The dark cover's fades and the ending text.
    testsupport::RecordingDreamScreen dreamScreen;
    std::vector<double>& darkShown = dreamScreen.darkShown;
};

} // namespace dreamstay
