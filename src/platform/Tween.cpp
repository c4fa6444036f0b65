// The tween engine's list of running actuators and their stepping.
#include "platform/Tween.h"

#include <algorithm>

#include "platform/Clock.h"

namespace platform {

// --- Actuator -------------------------------------------------------------------------------

Actuator::Actuator(TweenTarget target, double duration, std::vector<TweenProperty> properties,
                   double createdAt)
    : target_(std::move(target)), duration_(duration), createdAt_(createdAt) {
    tracks_.reserve(properties.size());
    for (auto& p : properties)
        tracks_.push_back(Track{std::move(p), 0});
}

Actuator& Actuator::ease(Ease e) {
    ease_ = e ? e : ease::expoOut;
    return *this;
}
Actuator& Actuator::delay(double seconds) {
    delay_ = std::max(0.0, seconds);
    return *this;
}
Actuator& Actuator::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Actuator& Actuator::onUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Actuator& Actuator::autoVisible(bool on) {
    autoVisible_ = on;
    return *this;
}
Actuator& Actuator::repeat(int times) {
    repeat_ = times;
    return *this;
}
Actuator& Actuator::reflect(bool on) {
    reflect_ = on;
    return *this;
}

bool Actuator::hasProperty(const std::string& name) const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& t) { return t.property.name == name; });
}

void Actuator::write(const Track& track, double value, bool last) const {
    if (track.property.set) track.property.set(value);
    // On the way towards a visible value the object shows from the first step, even at alpha 0.
    if (autoVisible_ && track.property.setVisible)
        track.property.setVisible(value > 0 || (!last && track.property.end > 0));
}

void Actuator::applyEnd() {
    for (const auto& t : tracks_)
        write(t, reversed_ ? t.start : t.property.end, true);
}

bool Actuator::advance(double now) {
    const double begin = createdAt_ + delay_ + cycleOffset_;
    if (now < begin) return false;
    if (!initialized_) {
        initialized_ = true;
        for (auto& t : tracks_) {
            t.start = t.property.get ? t.property.get() : t.property.end;
            if (autoVisible_ && t.property.setVisible && t.property.end > 0) t.property.setVisible(true);
        }
    }
    double elapsed = now - begin;
    // Whole cycles passed since the last step (a long frame may cross several repeats).
    while (duration_ > 0 && elapsed >= duration_ && repeat_ != 0) {
        if (repeat_ > 0) --repeat_;
        cycleOffset_ += duration_;
        elapsed -= duration_;
        if (reflect_) reversed_ = !reversed_;
    }
    const bool finished = duration_ <= 0 || elapsed >= duration_;
    const double k = finished ? 1.0 : elapsed / duration_;
    const double eased = ease_(reversed_ ? 1 - k : k);
    for (const auto& t : tracks_) {
        const double value = (finished && !reversed_)  ? t.property.end
                             : (finished && reversed_) ? t.start
                                                       : t.start + (t.property.end - t.start) * eased;
        write(t, value, finished);
    }
    if (onUpdate_ && !isTimer_) onUpdate_();
    return finished;
}

// --- Tween ----------------------------------------------------------------------------------

namespace {

std::vector<std::shared_ptr<Actuator>>& running() {
    static std::vector<std::shared_ptr<Actuator>> list;
    return list;
}

// Between pauseAll and resumeAll.
bool allPaused = false;

} // namespace

// Forgets tweens that ended and tweens whose target is gone, so a new object at a dead one's
// address never inherits its tweens.
static void purge() {
    auto& list = running();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& a) { return !a->active() || !a->target().alive(); }),
               list.end());
}

static std::vector<std::shared_ptr<Actuator>> tweensOf(const TweenTarget& target) {
    purge();
    std::vector<std::shared_ptr<Actuator>> found;
    for (const auto& a : running())
        if (a->target() == target) found.push_back(a);
    return found;
}

// Stops, as a whole and without its handlers, every running tween of the target that moves any of
// the new properties; its other properties stay where they are. Timers move nothing and stay.
void Tween::overwrite(const TweenTarget& target, const std::vector<TweenProperty>& properties) {
    for (const auto& a : tweensOf(target)) {
        if (std::any_of(properties.begin(), properties.end(),
                        [&](const TweenProperty& p) { return a->hasProperty(p.name); }))
            a->done_ = true;
    }
}

// The end of a stopped tween: the end values when asked, then its update (a tween of a live target)
// and its completion, once each, unless the events are switched off.
void Tween::finishStopped(Actuator& a, bool complete, bool sendEvent) {
    const bool alive = a.target().alive();
    if (complete && alive) a.applyEnd();
    if (!sendEvent) return;
    if (a.onUpdate_ && !a.isTimer_ && alive) {
        auto fn = a.onUpdate_;
        fn();
    }
    if (a.onComplete_) {
        auto fn = a.onComplete_;
        fn();
    }
}

std::shared_ptr<Actuator> Tween::tween(const TweenTarget& target, double seconds,
                                       std::vector<TweenProperty> properties, bool overwriteRunning) {
    if (overwriteRunning) overwrite(target, properties);
    auto actuator = std::make_shared<Actuator>(target, seconds, std::move(properties), Clock::now());
    if (seconds <= 0) {
        // Written at once; such a tween is never listed and so never completes.
        if (target.alive()) actuator->applyEnd();
        actuator->done_ = true;
        return actuator;
    }
    running().push_back(actuator);
    return actuator;
}

std::shared_ptr<Actuator> Tween::timer(double seconds) {
    auto actuator = std::make_shared<Actuator>(TweenTarget::unowned<void>(nullptr), std::max(0.0, seconds),
                                               std::vector<TweenProperty>{}, Clock::now());
    actuator->isTimer_ = true;
    // A timer is its own target, so stop/pause can name it.
    actuator->target_ = TweenTarget::unowned(actuator.get());
    running().push_back(actuator);
    return actuator;
}

void Tween::apply(const TweenTarget& target, std::vector<TweenProperty> properties) {
    std::vector<std::string> names;
    for (const auto& p : properties)
        names.push_back(p.name);
    stop(target, names);
    if (!target.alive()) return;
    Actuator writer(target, 0, std::move(properties), 0);
    writer.applyEnd();
}

void Tween::stop(const TweenTarget& target, const std::vector<std::string>& properties, bool complete,
                 bool sendEvent) {
    std::vector<std::shared_ptr<Actuator>> stopped;
    for (const auto& a : tweensOf(target)) {
        if (!properties.empty() && std::none_of(properties.begin(), properties.end(),
                                                [&](const std::string& n) { return a->hasProperty(n); }))
            continue;
        a->done_ = true;
        stopped.push_back(a);
    }
    for (const auto& a : stopped)
        finishStopped(*a, complete, sendEvent);
}

void Tween::stop(const std::shared_ptr<Actuator>& actuator, bool complete, bool sendEvent) {
    if (!actuator || actuator->done_) return;
    actuator->done_ = true;
    finishStopped(*actuator, complete, sendEvent);
}

void Tween::setPaused(Actuator& a, bool paused, double now) {
    if (a.paused() == paused) return;
    a.paused_ = paused;
    if (paused)
        a.pausedAt_ = now;
    else
        a.createdAt_ += now - a.pausedAt_;
}

void Tween::pause(const TweenTarget& target) {
    const double now = Clock::now();
    for (const auto& a : tweensOf(target))
        setPaused(*a, true, now);
}

void Tween::resume(const TweenTarget& target) {
    const double now = Clock::now();
    for (const auto& a : tweensOf(target))
        setPaused(*a, false, now);
}

void Tween::pauseAll() {
    allPaused = true;
    purge();
    const double now = Clock::now();
    for (const auto& a : running())
        setPaused(*a, true, now);
}

void Tween::resumeAll() {
    allPaused = false;
    purge();
    const double now = Clock::now();
    for (const auto& a : running())
        setPaused(*a, false, now);
}

bool Tween::isTweening(const TweenTarget& target) {
    return !tweensOf(target).empty();
}

std::size_t Tween::count() {
    purge();
    return running().size();
}

void Tween::update(double now) {
    purge();
    // A snapshot: tweens started by a completion wait for the next update; stopped ones are skipped.
    const auto snapshot = running();
    for (const auto& a : snapshot) {
        if (a->done_ || a->paused_ || !a->target().alive()) continue;
        if (!a->advance(now)) continue;
        a->done_ = true;
        if (a->onComplete_) {
            auto fn = a->onComplete_;
            fn();
        }
    }
    purge();
}

bool Tween::pausedAll() {
    return allPaused;
}

void Tween::reset() {
    allPaused = false;
    for (const auto& a : running())
        a->done_ = true;
    running().clear();
}

} // namespace platform
