// Keyboard state per display frame, fed by the stage's key events.
#include "devices/Keys.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/KeyboardEvent.h"
#include "platform/Stage.h"

// Keeps key state in maps that the stage's key events fill and game code polls. A key-down enters
// both _pressed and _down, a key-up moves the code from _down to _released, and the enter-frame
// listener empties _pressed and _released, while _down lasts until the key goes up or the stage is
// deactivated. Accepted events go on to the dispatcher's listeners after the maps are updated, so
// those listeners can poll the new state. init creates the dispatcher, so it must run before
// addEventListener; a second init starts with a new one that has no listeners.
void Keys::init(const std::shared_ptr<platform::Stage>& stage) {
    // Comes before stage_ and the tokens are overwritten, because it needs the old ones. Otherwise
    // the listeners of an earlier stage would go on writing to the same maps.
    detach();
    dispatcher = std::make_shared<platform::EventDispatcher>();
    // A fresh start has nothing to report, so changed() stays false until the first key event.
    checked = true;
    _pressed.clear();
    _released.clear();
    _down.clear();
    stage_ = stage;
    stageTokens_.push_back(
        stage->on<platform::KeyboardEvent>(platform::KeyboardEvent::KEY_DOWN, onStageKeyDown));
    stageTokens_.push_back(stage->on<platform::KeyboardEvent>(platform::KeyboardEvent::KEY_UP, onStageKeyUp));
    stageTokens_.push_back(stage->addEventListener(platform::Event::ENTER_FRAME, onEnterFrame, false, -1000));
    stageTokens_.push_back(stage->addEventListener(platform::Event::DEACTIVATE, onDeactivate));
    define("undo", {90, 85, 8});
}

void Keys::define(const std::string& name, std::vector<int32_t> codes) {
    names[name] = std::move(codes);
}

bool Keys::get(std::optional<int32_t> code, std::optional<std::string> name) {
    // _pressed is asked as well as _down, so a key tapped and let go within one frame still counts
    // for that frame. When both arguments are given, the code wins and the name is not looked at.
    if (code) return _pressed.contains(*code) || _down.contains(*code);
    if (!name) throw platform::Error("Need to pass either int or String to Keys.get()");
    auto group = names.find(*name);
    if (group == names.end()) throw platform::Error(*name + " has not been defined");
    for (int32_t c : group->second)
        if (_pressed.contains(c) || _down.contains(c)) return true;
    return false;
}

bool Keys::pressed(int32_t code) {
    return _pressed.contains(code);
}

bool Keys::released(int32_t code) {
    return _released.contains(code);
}

double Keys::time(int32_t code) {
    auto found = _down.find(code);
    return found == _down.end() ? 0.0 : found->second;
}

int32_t Keys::latest(const std::vector<int32_t>& codes) {
    double best = 0;
    int32_t result = 0;
    for (int32_t code : codes) {
        double t = time(code);
        // A code that is not held has time 0 and can never beat the starting best of 0. With 37
        // down since 2.0 and 39 since 2.5, the result is 39.
        if (t > best) {
            best = t;
            result = code;
        }
    }
    return result;
}

bool Keys::changed() {
    if (checked) return false;
    checked = true;
    return true;
}

platform::ListenerToken Keys::addEventListener(const std::string& type, platform::ListenerFunction listener,
                                               bool useCapture, int priority) {
    return dispatcher->addEventListener(type, std::move(listener), useCapture, priority);
}

platform::ListenerToken Keys::addEventListener(const std::string& type, const platform::Listener& listener,
                                               bool useCapture, int priority) {
    return dispatcher->addEventListener(type, listener, useCapture, priority);
}

bool Keys::removeEventListener(platform::ListenerToken token) {
    return dispatcher && dispatcher->removeEventListener(token);
}

bool Keys::removeEventListener(const std::string& type, const platform::Listener& listener, bool useCapture) {
    return dispatcher && dispatcher->removeEventListener(type, listener, useCapture);
}

double Keys::stamp() {
    double now = platform::Clock::now();
    // When two presses fall on the same clock reading, say 5.0, the second gets the next double
    // above 5.0, so latest() can still tell them apart. The same step covers a clock that reads 0
    // or goes back.
    lastStamp_ = now > lastStamp_ ? now : std::nextafter(lastStamp_, 1e300);
    return lastStamp_;
}

void Keys::forward(platform::KeyboardEvent& event) {
    // Leaves before building a copy when nobody listens for this type.
    if (!dispatcher || !dispatcher->hasEventListener(event.type())) return;
    // A fresh event with the same contents: the stage's own dispatch of the original goes on
    // after this one, and must not see its target or stop flags changed.
    platform::KeyboardEvent copy(event.type(), event.keyCode, event.charCode);
    copy.altKey = event.altKey;
    copy.ctrlKey = event.ctrlKey;
    copy.shiftKey = event.shiftKey;
    copy.repeat = event.repeat;
    dispatcher->dispatchEvent(copy);
}

void Keys::onStageKeyDown(platform::KeyboardEvent& event) {
    const int32_t code = event.keyCode;
    if (_down.contains(code)) return; // the system repeating a held key
    checked = false;
    _pressed[code] = true;
    _down[code] = stamp();
    forward(event);
}

void Keys::onStageKeyUp(platform::KeyboardEvent& event) {
    const int32_t code = event.keyCode;
    // Drops a key-up whose key-down is not on record, such as one arriving after onDeactivate has
    // already counted the key as released.
    if (!_down.contains(code)) return;
    checked = false;
    _released[code] = true;
    _down.erase(code);
    forward(event);
}

void Keys::onEnterFrame(platform::Event&) {
    // checked is left alone, so a change nobody has asked about yet is still reported in a later
    // frame.
    _pressed.clear();
    _released.clear();
}

void Keys::onDeactivate(platform::Event&) {
    // With no key held nothing changes, so changed() must not be made to report anything.
    if (_down.empty()) return;
    for (const auto& [code, when] : _down)
        _released[code] = true;
    _down.clear();
    checked = false;
}

void Keys::detach() {
    if (auto stage = stage_.lock())
        for (auto token : stageTokens_)
            stage->removeEventListener(token);
    // Cleared even when the stage is already gone, since the tokens mean nothing without it.
    stageTokens_.clear();
    stage_.reset();
}

void Keys::reset() {
    detach();
    dispatcher.reset();
    names.clear();
    checked = false;
    _pressed.clear();
    _released.clear();
    _down.clear();
    lastStamp_ = 0;
}
