// The ring menu: states, keys with their repeat, mouse and touch, the ring's layout and submenus.
#include "menus/Menu.h"
#include "base/MainFlags.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/Audio.h"
#include "base/Strings.h"
#include "devices/Gamepad.h"
#include "menus/MenuHooks.h"
#include "menus/MenuWorlds.h"
#include "menus/Submenu.h"
#include "model/Random.h"
#include "overworld/Overworld.h"
#include "platform/Error.h"
#include "platform/Stage.h"
#include "platform/Tween.h"

namespace {
// Runs a ring of option bubbles as a small state machine. Joining the stage attaches the input
// listeners and opens the ring, and the bubbles' callbacks report when it is fully open or closed.
// Keys, held-key repeats and touches all narrow down to a change of selection, __click or __back,
// and subclasses supply what click and back do. An open submenu takes over the input while this
// ring's state stays as it was, so the handlers test submenu as well as the state. A choice can
// remove the menu, so handlers hold a reference to it while they run.
constexpr double pi = std::numbers::pi;
}

// The back bubble must exist before set_options, which adds it to the list when showBackOption is
// on. The very first menu calls set_options while inputMethod is still unset, so nothing is
// selected yet; a later set_options call, such as a subclass's own, selects the first option when
// keys are in use.
Menu::Menu() {
    showBackOption = !MainFlags::mobile;
    autoCenterCamera = true;
    doBack = std::make_shared<Bubble>();
    enabled = true;
    rotationIndex = 0;
    set_options({});
    set_offset(0);
    __state = MenuState::Closed;
    touching = false;
    doBack->set_text(Strings::get("back"));
    if (!inputMethod) inputMethod = MainFlags::touchscreen ? MenuInputMethod::Finger : MenuInputMethod::Key;
    addedToken_ =
        addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
}

// The timer and the stage listeners capture a bare this and can outlive the menu, so they are
// stopped here. The stage is held weakly because it may be gone first.
Menu::~Menu() {
    if (keyRepeatTimer) platform::Tween::stop(keyRepeatTimer, false, false);
    for (auto& [dispatcher, token] : stageTokens_)
        if (auto d = dispatcher.lock()) d->removeEventListener(token);
}

void Menu::playSound(const std::string& id) {
    if (MenuHooks::play)
        MenuHooks::play(id);
    else
        Audio::play(id);
}

namespace {
// Not owned: the object given to useWorlds must live for as long as menus may ask for it.
MenuWorlds* connectedWorlds = nullptr;
} // namespace

void Menu::useWorlds(MenuWorlds& worlds) {
    connectedWorlds = &worlds;
}

bool Menu::connected() {
    return connectedWorlds != nullptr;
}

MenuWorlds& Menu::worlds() {
    if (!connectedWorlds)
        throw platform::Error("Menu: asked for the worlds around the menus before they were connected");
    return *connectedWorlds;
}

void Menu::resetStatics() {
    inputMethod.reset();
    overworld = nullptr;
    connectedWorlds = nullptr;
}

// Null before the menu has joined a stage and after that stage is gone. The downcast holds because
// stage_ is assigned only from a Stage, in onAddedToStage.
platform::Stage* Menu::listenedStage() const {
    return static_cast<platform::Stage*>(stage_.lock().get());
}

void Menu::onAddedToStage(platform::Event&) {
    // Handled once: with its listener removed, a later return to a stage neither attaches the
    // input again nor opens the ring.
    removeEventListener(addedToken_);
    addedToken_ = {};
    platform::Stage* s = stage();
    if (s == nullptr) return;
    stage_ = s->self();
    std::weak_ptr<platform::EventDispatcher> weakStage = s->self();
    removedToken_ = addEventListener(platform::Event::REMOVED_FROM_STAGE,
                                     [this](platform::Event& e) { onRemovedFromStage(e); });
    if (MainFlags::touchscreen) {
        // Presses are heard on the menu itself, but releases and clicks on the whole stage. A
        // finger lifted outside the ring thus still ends the touch, and a tap elsewhere can mean
        // back.
        mouseDownToken_ = on<platform::MouseEvent>(platform::MouseEvent::MOUSE_DOWN,
                                                   [this](platform::MouseEvent& e) { onMouseDown(e); });
        stageTokens_.emplace_back(
            weakStage, s->on<platform::MouseEvent>(platform::MouseEvent::MOUSE_UP,
                                                   [this](platform::MouseEvent& e) { onMouseUp(e); }));
        stageTokens_.emplace_back(
            weakStage, s->on<platform::MouseEvent>(platform::MouseEvent::CLICK,
                                                   [this](platform::MouseEvent& e) { onClick(e); }));
    }
    if (MainFlags::mobile) {
        if (MainFlags::platform == TargetPlatform::Android)
            stageTokens_.emplace_back(
                weakStage,
                s->on<platform::KeyboardEvent>(platform::KeyboardEvent::KEY_UP,
                                               [this](platform::KeyboardEvent& e) { onAndroidKeyUp(e); }));
    } else {
        // The keys join on the next frame, so the press that opened the menu never reaches it.
        frameToken_ = addEventListener(platform::Event::ENTER_FRAME,
                                       [this](platform::Event& e) { addKeyListeners(e); });
    }
    // Comes after the listeners are in place, and starts the ring from Closed to Opening.
    open();
}

void Menu::addKeyListeners(platform::Event&) {
    removeEventListener(frameToken_);
    frameToken_ = {};
    platform::Stage* s = listenedStage();
    if (s == nullptr) return;
    std::weak_ptr<platform::EventDispatcher> weakStage = s->self();
    stageTokens_.emplace_back(
        weakStage, s->on<platform::KeyboardEvent>(platform::KeyboardEvent::KEY_DOWN,
                                                  [this](platform::KeyboardEvent& e) { onKeyDown(e); }));
    stageTokens_.emplace_back(
        weakStage, s->on<platform::KeyboardEvent>(platform::KeyboardEvent::KEY_UP,
                                                  [this](platform::KeyboardEvent& e) { onKeyUp(e); }));
}

// Undoes what joining the stage attached. Setting keyHeld to -1 also disarms a repeat timer that
// is still running, since repeatKeyPress then returns at once.
void Menu::onRemovedFromStage(platform::Event&) {
    removeEventListener(removedToken_);
    removeEventListener(frameToken_);
    removeEventListener(mouseDownToken_);
    removedToken_ = frameToken_ = mouseDownToken_ = {};
    for (auto& [dispatcher, token] : stageTokens_)
        if (auto d = dispatcher.lock()) d->removeEventListener(token);
    stageTokens_.clear();
    keyHeld = -1;
}

// Also turns round a ring that is still closing. The loop runs over a copy of the options, so a
// callback or hook that changes the list can't upset it. The first bubble to report sets Open;
// reports from the others find the state already set and do nothing.
void Menu::open() {
    if (__state != MenuState::Closed && __state != MenuState::Closing) return;
    set_state(MenuState::Opening);
    std::weak_ptr<platform::DisplayObject> weak = self();
    for (const auto& option : std::vector(options))
        option->open([this, weak] {
            if (auto keep = weak.lock()) set_state(MenuState::Open);
        });
}

void Menu::close() {
    if (__state != MenuState::Open && __state != MenuState::Opening) return;
    set_state(MenuState::Closing);
    std::weak_ptr<platform::DisplayObject> weak = self();
    // As in open, the first bubble to finish settles the state, and the weak reference keeps a
    // late callback from touching a destroyed menu.
    for (const auto& option : std::vector(options))
        option->close(true, [this, weak] {
            if (auto keep = weak.lock()) set_state(MenuState::Closed);
        });
}

MenuState Menu::set_state(MenuState value) {
    if (value == __state) return value;
    __state = value;
    // The hook is copied before it is called, and no member is read afterwards, so a hook may
    // replace itself or let go of the menu. The new state is stored first, so the hook already
    // sees it.
    Hook hook;
    switch (value) {
    case MenuState::Open:
        hook = onOpen;
        break;
    case MenuState::Opening:
        hook = onOpening;
        break;
    case MenuState::Closed:
        hook = onClosed;
        break;
    case MenuState::Closing:
        hook = onClosing;
        break;
    }
    if (hook) hook();
    return value;
}

int Menu::indexOf(const Bubble* bubble) const {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].get() == bubble) return static_cast<int>(i);
    return -1;
}

bool Menu::isOption(const platform::EventDispatcher* target) const {
    return std::any_of(options.begin(), options.end(), [target](const auto& o) {
        // The cast brings both pointers to the same base type before comparing. Only the bubble
        // itself matches, not an object inside it.
        return static_cast<platform::EventDispatcher*>(o.get()) == target;
    });
}

bool Menu::takesKeys() const {
    if (!enabled || touching || submenu) return false;
    // A ring on its way out takes no more keys: a choice made while it shrinks would open a submenu
    // or act for a menu the player has just left, and a submenu opened then and closed again would
    // reopen the ring with its closing cut short, leaving it closing for good.
    return get_state() == MenuState::Open || get_state() == MenuState::Opening;
}

void Menu::onKeyDown(platform::KeyboardEvent& event) {
    if (!takesKeys()) return;
    // A choice may take this menu off the world (and end its life) before the repeat is set.
    auto keep = self();
    const int code = event.keyCode;
    // While a bubble has the focus, Enter, Escape and Space only release it, and other keys are
    // swallowed.
    if (focus) {
        if (code == 13 || code == 27 || code == 32) set_focus(nullptr);
        return;
    }
    // Drops the system's own key repeat, which sends further key-down events for a held key; the
    // menu's timer sets the pace instead.
    if (code == keyHeld) return;
    keyHeld = code;
    handleKeyPress(code);
    keyRepeat(INITIAL_KEY_REPEAT_DELAY);
}

// The release of any key ends the hold, whichever key is recorded. The pending timer is not
// stopped here; it finds -1 and does nothing.
void Menu::onKeyUp(platform::KeyboardEvent&) {
    keyHeld = -1;
}

void Menu::keyRepeat(int delay) {
    // Stopping the previous timer keeps a single chain of repeats. A new press waits 600 ms before
    // its first repeat, then 300 ms between later ones.
    if (keyRepeatTimer) platform::Tween::stop(keyRepeatTimer, false, false);
    std::weak_ptr<platform::DisplayObject> weak = self();
    keyRepeatTimer = platform::Tween::timer(delay / 1000.0);
    keyRepeatTimer->onComplete([this, weak] {
        if (auto keep = weak.lock()) repeatKeyPress();
    });
}

void Menu::repeatKeyPress() {
    if (!MainFlags::focused || keyHeld == -1) return;
    // A held key repeats only where a new press would act: a Space held on a choice that opened a
    // submenu would otherwise open it afresh every 300 ms, over the one the player is in.
    if (!takesKeys()) return;
    handleKeyPress(keyHeld);
    keyRepeat(SUBSEQUENT_KEY_REPEAT_DELAY);
}

void Menu::handleKeyPress(int keyCode) {
    // After touch there is no visible highlight, so the first key press only brings it back at the
    // current place in the ring. An index outside the options selects nothing.
    auto selectChosen = [this] {
        inputMethod = MenuInputMethod::Key;
        set_selection(rotationIndex >= 0 && rotationIndex < static_cast<int>(options.size())
                          ? options[static_cast<size_t>(rotationIndex)]
                          : nullptr);
    };
    // Left, Down, A and S step one way; Up, Right, W and D the other. Enter and Space choose, and
    // Escape goes back.
    switch (keyCode) {
    case 37:
    case 40:
    case 65:
    case 83:
        if (inputMethod == MenuInputMethod::Finger)
            selectChosen();
        else
            __left();
        break;
    case 38:
    case 39:
    case 68:
    case 87:
        if (inputMethod == MenuInputMethod::Finger)
            selectChosen();
        else
            __right();
        break;
    case 13:
    case 32:
        if (inputMethod == MenuInputMethod::Key)
            __click();
        else
            selectChosen();
        break;
    case 27:
        inputMethod = MenuInputMethod::Key;
        __back();
        break;
    case 90:
        // The pad's B arrives as Z; in a menu it goes back while the pad is the device in use.
        if (Gamepad::active) {
            inputMethod = MenuInputMethod::Key;
            __back();
        }
        break;
    default:
        break;
    }
}

void Menu::__left() {
    __select(flipControls ? rotationIndex + 1 : rotationIndex - 1);
}

void Menu::__right() {
    __select(flipControls ? rotationIndex - 1 : rotationIndex + 1);
}

// Takes an unwrapped index, one past either end included. With 5 options, a step from 0 to -1
// gives ((-1 % 5) + 5) % 5 = 4, the last one.
void Menu::__select(int index) {
    // A menu without options has nothing to move to.
    if (options.empty()) return;
    if (index < rotationIndex)
        playSound("ui_up");
    else if (index > rotationIndex)
        playSound("ui_down");
    const int n = static_cast<int>(options.size());
    set_selection(options[static_cast<size_t>(((index % n) + n) % n)]);
    const int old = rotationIndex;
    rotationIndex = indexOf(selection.get());
    // The hint uses the index before wrapping, so the ring keeps its direction across the ends:
    // from 0 to -1 it is 1, where the wrapped index 4 would give -4.
    layout(static_cast<double>(old - index));
}

void Menu::__back() {
    playSound("ui_back");
    back();
}

// The back option never reaches click(). A click() override returns false to leave out the select
// sound, as when it has played its own, and must cope with an empty selection.
void Menu::__click() {
    if (selection && selection == doBack) {
        __back();
        return;
    }
    if (click()) playSound("ui_select");
}

void Menu::back() {}

bool Menu::click() {
    return true;
}

void Menu::onMouseDown(platform::MouseEvent& event) {
    // Set even when the press is then ignored, so keys stay blocked until the finger is lifted.
    touching = true;
    if (!enabled || __state != MenuState::Open || submenu) return;
    for (const auto& option : options)
        if (static_cast<platform::EventDispatcher*>(option.get()) == event.target()) {
            inputMethod = MenuInputMethod::Finger;
            set_selection(option);
            return;
        }
}

void Menu::onMouseUp(platform::MouseEvent&) {
    touching = false;
    // Only the highlight goes; selection is kept because the click event follows the release and
    // __click needs to know the choice.
    if (__state == MenuState::Open && !submenu && selection) selection->set_selected(false);
}

void Menu::onClick(platform::MouseEvent& event) {
    if (!enabled || __state != MenuState::Open || submenu) return;
    auto keep = self();
    set_focus(nullptr);
    if (isOption(event.target()))
        __click();
    else
        __back();
}

void Menu::onAndroidKeyUp(platform::KeyboardEvent& event) {
    auto keep = self();
    if (event.keyCode == 27) {
        // The back key is the innermost menu's: an outer menu lets it through to its submenu, whose
        // listener comes after its own.
        if (submenu) return;
        // A disabled menu does not go back, yet it still stops the event, so listeners that come
        // later don't act on the key.
        if (enabled) __back();
        event.stopImmediatePropagation();
    } else if (event.keyCode == ANDROID_MENU_KEY) {
        if (!enabled || submenu || !overworld) return;
        // Closes the whole chain from the world's outermost menu inwards, though only the
        // innermost one answers the key.
        std::shared_ptr<Menu> menu = overworld->menu;
        while (menu) {
            menu->close();
            menu = menu->submenu;
        }
    }
}

void Menu::layout(double hint) {
    const size_t n = options.size();
    // Also guards the remainders below, which would divide by zero.
    if (n == 0) return;
    // A ring that is not yet in a parent is placed at once; otherwise the turn takes time.
    const double duration = parent() ? 1.0 : 0.0;
    auto turn = [&](Bubble& option, double angle, bool plain) {
        platform::Point direction(std::cos(angle), std::sin(angle));
        if (plain)
            option.rotateTo(direction);
        else
            option.rotateTo(direction, hint, duration);
    };
    const double dn = static_cast<double>(n);
    if (MainFlags::mobile) {
        for (size_t i = 0; i < n; ++i) {
            // A draw between 0 and 1 becomes a shift of up to 0.05 radians, about 3 degrees,
            // either way, so the ring looks less regular.
            const double j = Random::uniform() * 0.1 - 0.05;
            turn(*options[i], (static_cast<double>(i) / dn + 0.6) * 2 * pi + j, true);
        }
        return;
    }
    const long ln = static_cast<long>(n);
    for (size_t i = 0; i < n; ++i) {
        const double j = Random::uniform() * 0.1 - 0.05;
        // Counts from the current option, so that one always takes the first place and the ring
        // turns beneath it. The double remainder keeps the index in range when rotationIndex is
        // -1.
        const long index = ((ln + rotationIndex + static_cast<long>(i)) % ln + ln) % ln;
        const auto& option = options[static_cast<size_t>(index)];
        const double di = static_cast<double>(i);
        double angle;
        if (n > 4) {
            angle = (di / dn + 0.6) * 2 * pi + j;
            // The highlighted bubble draws in front of the others.
            if (option == selection) addChild(option);
        } else if (i == 0) {
            angle = 4 * pi / 3 + j;
        } else {
            // Small rings put the current option at 240 degrees and spread the rest across the
            // other side. With 4 options, the others land at -33.75, 45 and 123.75 degrees, before
            // the random shift.
            angle = pi * ((di - 0.5 * dn) * 1.75 + 1) / dn + j;
        }
        turn(*option, angle, false);
    }
}

std::shared_ptr<Bubble> Menu::set_focus(std::shared_ptr<Bubble> value) {
    if (value == focus) return value;
    if (focus) focus->set_focused(false);
    focus = value;
    if (focus) focus->set_focused(true);
    return value;
}

double Menu::set_offset(double value) {
    if (value == offset) return value;
    for (const auto& option : options)
        option->offset = value;
    offset = value;
    return value;
}

const std::vector<std::shared_ptr<Bubble>>& Menu::set_options(std::vector<std::shared_ptr<Bubble>> value) {
    // An empty list is not taken as unchanged, because the constructor's first call with no
    // options must still add the back bubble.
    if (value == options && !options.empty()) return options;
    set_selection(nullptr);
    for (const auto& option : options)
        removeChild(option);
    options = std::move(value);
    // A subclass may place doBack in its own list, as a "no" answer for instance; the search keeps
    // it from being added twice.
    if (showBackOption && std::find(options.begin(), options.end(), doBack) == options.end())
        options.push_back(doBack);
    if (inputMethod == MenuInputMethod::Key) set_selection(options.empty() ? nullptr : options.front());
    for (const auto& option : options) {
        addChild(option);
        option->offset = offset;
    }
    layout();
    return options;
}

std::shared_ptr<Bubble> Menu::set_selection(std::shared_ptr<Bubble> value) {
    if (selection && selection != value) selection->set_selected(false);
    selection = value;
    // Runs even when the value is unchanged, which restores a highlight that onMouseUp took away.
    if (selection) selection->set_selected(true);
    return selection;
}

std::shared_ptr<Submenu> Menu::set_submenu(std::shared_ptr<Submenu> value) {
    if (value == submenu) return value;
    if (submenu) submenu->close();
    submenu = value;
    if (submenu) {
        addChild(submenu);
        // The chosen bubble stays open beside the submenu while the others close. They close
        // without a callback, so this ring's own state does not change.
        for (const auto& option : std::vector(options))
            if (option != selection &&
                (option->state == BubbleState::Open || option->state == BubbleState::Opening))
                option->close(true);
        set_focus(nullptr);
        if (selection) selection->set_selected(false);
        if (submenu->autoCenterCamera && overworld) overworld->updateCameraTargetToMenu(*submenu);
    } else {
        // Brings back the bubbles that were closed for the submenu, including those still
        // shrinking; the chosen one is already open and is left alone. Its highlight returns only
        // when keys are in use.
        for (const auto& option : std::vector(options))
            if (option->state == BubbleState::Closed || option->state == BubbleState::Closing) option->open();
        if (inputMethod == MenuInputMethod::Key && selection) selection->set_selected(true);
        if (autoCenterCamera && overworld) overworld->updateCameraTargetToMenu(*this);
    }
    return value;
}
