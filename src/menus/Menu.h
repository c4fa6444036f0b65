// A ring of option bubbles round the menu's origin: opening and closing the whole ring, moving the
// selection with keys (held keys repeat), mouse and touch, the back option, and one nested submenu.
// Concrete menus hand their bubbles to set_options and override back and click.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "menus/Bubble.h"
#include "menus/MenuInputMethod.h"
#include "menus/MenuState.h"
#include "platform/Actuator.h"
#include "platform/Event.h"
#include "platform/EventDispatcher.h"
#include "platform/KeyboardEvent.h"
#include "platform/MouseEvent.h"
#include "platform/Sprite.h"

class MenuWorlds;
class Overworld;
class Submenu;

class Menu : public platform::Sprite {
  public:
    using Hook = std::function<void()>;

    static constexpr int INITIAL_KEY_REPEAT_DELAY = 600;
    static constexpr int SUBSEQUENT_KEY_REPEAT_DELAY = 300;
    // Android's menu key.
    static constexpr int ANDROID_MENU_KEY = 16777234;

    // Shared by every menu; unset until the first menu is built.
    static inline std::optional<MenuInputMethod> inputMethod;
    // The world that shows menus (written when a world takes a menu).
    static inline Overworld* overworld = nullptr;

    Menu();
    ~Menu() override;

    bool autoCenterCamera = true;
    bool showBackOption = true;
    std::shared_ptr<Bubble> doBack;
    bool enabled = true;
    bool flipControls = false;
    std::shared_ptr<Bubble> focus;
    int keyHeld = 0;
    std::shared_ptr<platform::Actuator> keyRepeatTimer;
    std::vector<std::shared_ptr<Bubble>> options;
    int rotationIndex = 0;
    std::shared_ptr<Bubble> selection;
    std::shared_ptr<Submenu> submenu;
    MenuState __state = MenuState::Closed;
    bool touching = false;
    double offset = 0;

    // Run once per change of state; a subclass or the code that made the menu may replace them.
    Hook onOpen;
    Hook onOpening;
    Hook onClosed;
    Hook onClosing;

    virtual void onAddedToStage(platform::Event& event);
    virtual void addKeyListeners(platform::Event& event);
    virtual void onRemovedFromStage(platform::Event& event);
    virtual void open();
    virtual void close();
    virtual void onMouseDown(platform::MouseEvent& event);
    virtual void onMouseUp(platform::MouseEvent& event);
    virtual void onClick(platform::MouseEvent& event);
    virtual void onAndroidKeyUp(platform::KeyboardEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual void onKeyUp(platform::KeyboardEvent& event);
    virtual void handleKeyPress(int keyCode);
    virtual void repeatKeyPress();
    virtual void keyRepeat(int delay);
    virtual void __left();
    virtual void __right();
    virtual void __select(int index);
    virtual void __back();
    virtual void __click();
    virtual void back();
    virtual bool click();
    virtual void layout(double hint = 0);
    virtual std::shared_ptr<Bubble> set_focus(std::shared_ptr<Bubble> value);
    virtual double set_offset(double value);
    virtual const std::vector<std::shared_ptr<Bubble>>&
    set_options(std::vector<std::shared_ptr<Bubble>> value);
    virtual std::shared_ptr<Bubble> set_selection(std::shared_ptr<Bubble> value);
    virtual MenuState get_state() const { return __state; }
    virtual MenuState set_state(MenuState value);
    virtual std::shared_ptr<Submenu> set_submenu(std::shared_ptr<Submenu> value);

    // The plain sound of a menu (through MenuHooks::play, else the audio libraries).
    static void playSound(const std::string& id);
    // The game around the menus, connected once at start-up.
    static void useWorlds(MenuWorlds& worlds);
    static bool connected();
    // The connected surroundings; throws platform::Error while nothing is connected.
    static MenuWorlds& worlds();
    // Forgets the shared input method and world, and the connected surroundings (tests).
    static void resetStatics();

  protected:
    // Index of an option in `options`, or -1.
    int indexOf(const Bubble* bubble) const;
    bool isOption(const platform::EventDispatcher* target) const;
    // Whether a key pressed now, or a held key's repeat, reaches this menu's navigation.
    bool takesKeys() const;
    platform::Stage* listenedStage() const;

    std::vector<std::pair<std::weak_ptr<platform::EventDispatcher>, platform::ListenerToken>> stageTokens_;
    platform::ListenerToken addedToken_;
    platform::ListenerToken removedToken_;
    platform::ListenerToken frameToken_;
    platform::ListenerToken mouseDownToken_;
    std::weak_ptr<platform::DisplayObject> stage_;
};
