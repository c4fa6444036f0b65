// The display objects every world draws into or shows above the play area: the root container,
// the one GL view all sprite layers are drawn into, the gradient overlay, the version label, the
// HUD, the thought bubble, the open menus and the two full-screen fades. Built in two steps: the
// container and the GL view before the preloader, the rest once loading has finished.
#pragma once

#include <functional>
#include <memory>

#include "base/FontDefinition.h"
#include "platform/OpenGLView.h"
#include "platform/Sprite.h"

class Overlay;
class Transition;
class VersionDisplay;

class Scene {
  public:
    Scene() = delete;

    static constexpr std::uint32_t LIGHT = 0xF0F0E7;
    static constexpr std::uint32_t DARK = 0x423F50;

    static inline std::shared_ptr<platform::Sprite> container;
    static inline std::shared_ptr<platform::OpenGLView> game;
    static inline std::shared_ptr<Overlay> overlay;
    static inline std::shared_ptr<VersionDisplay> version;
    static inline std::shared_ptr<platform::Sprite> hud;
    static inline std::shared_ptr<platform::Sprite> bubble;
    static inline std::shared_ptr<platform::Sprite> menuContainer;
    static inline std::shared_ptr<Transition> light;
    static inline std::shared_ptr<Transition> dark;

    // Optional (a test seam): where the HUD and the thought bubble come from. The game's start-up
    // (HudSide::connect) sets both; unset, each is an empty container, for tests that build the
    // scene without the HUD's and the bubble's art. The bubble's maker is given the "mathlete"
    // definition and turns on automatic orientation itself.
    static inline std::function<std::shared_ptr<platform::Sprite>()> makeHud;
    // Optional (a test seam): see makeHud.
    static inline std::function<std::shared_ptr<platform::Sprite>(const FontDefinition& font)> makeBubble;

    // The container, with the GL view as its only child.
    static void initPreloader();
    // The seven widgets, named, not yet on the stage.
    static void init();
    // Puts the widgets into the container above the GL view; the version label starts hidden.
    static void addChildrenToContainer();

    // Drops every object and hook (tests).
    static void reset();
};
