// Stand-ins for what the garden asks of the game around it, each recording what it is asked and
// answering as the garden alone does unless the test gives another answer. Each is connected while
// it lives; the garden alone's (or, for the records, the saved progress) comes back after it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Strings.h"
#include "overworld/GardenSurroundings.h"
#include "shell/GardenSide.h"

namespace testsupport {

class RecordingBubble final : public GardenBubble {
  public:
    RecordingBubble() { GardenSurroundings::useBubble(*this); }
    ~RecordingBubble() override { GardenAlone::connect(); }
    RecordingBubble(const RecordingBubble&) = delete;
    RecordingBubble& operator=(const RecordingBubble&) = delete;

    // The texts and pictures the bubble was opened on, in order.
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<platform::DisplayObject>> images;
    // How often the title's bubble was fixed open.
    int fixedOpen = 0;
    // Each close: at once (true) or with the closing animation.
    std::vector<bool> closes;
    // How often the bubble was hidden at once (no closing animation, no closing sound).
    int hides = 0;
    // The stage points the bubble was moved to.
    std::vector<platform::Point> places;
    // What the bubble answers: visible, and the picture it shows.
    bool visibleNow = false;
    std::shared_ptr<platform::DisplayObject> imageNow;

    void showText(Overworld&, const std::string& text) override { texts.push_back(text); }
    void showImage(Overworld&, const std::shared_ptr<platform::DisplayObject>& image, double,
                   double) override {
        images.push_back(image);
    }
    void fixOpen() override { ++fixedOpen; }
    void close(bool immediately) override { closes.push_back(immediately); }
    void hide() override { ++hides; }
    bool visible() override { return visibleNow; }
    bool showsText() override { return false; }
    bool showsImage() override { return false; }
    bool showsSwipeMultiple() override { return false; }
    std::shared_ptr<platform::DisplayObject> image() override { return imageNow; }
    void place(Overworld&, const platform::Point& stagePoint) override { places.push_back(stagePoint); }
    void setOffset(Overworld&, double) override {}
    void setAutoOrient(bool) override {}
};

class RecordingHud final : public GardenHud {
  public:
    RecordingHud() { GardenSurroundings::useHud(*this); }
    ~RecordingHud() override { GardenAlone::connect(); }
    RecordingHud(const RecordingHud&) = delete;
    RecordingHud& operator=(const RecordingHud&) = delete;

    // The seconds of each hiding and showing, in order.
    std::vector<double> hides;
    std::vector<double> shows;
    // The last state the undo and reset controls were set to.
    std::optional<bool> undoEnabled;
    std::optional<bool> resetEnabled;
    // Each showing (true) or hiding of the undo control, with its seconds.
    std::vector<std::pair<bool, std::optional<double>>> undoShown;

    void setUndoEnabled(bool enabled) override { undoEnabled = enabled; }
    void setResetEnabled(bool enabled) override { resetEnabled = enabled; }
    void clearButtonHighlights() override {}
    void hide(double seconds) override { hides.push_back(seconds); }
    void show(double seconds) override { shows.push_back(seconds); }
    void resize() override {}
    void showUndo(bool shown, std::optional<double> seconds) override {
        undoShown.emplace_back(shown, seconds);
    }
    void showSkip(std::optional<double>) override {}
    void hideSkip(std::optional<double>) override {}
    void fadeVersion(double, double) override {}
};

// A screen with the fades, the ending text's container and the string table the test gives it.
class RecordingScreen final : public GardenScreen {
  public:
    RecordingScreen() { GardenSurroundings::useScreen(*this); }
    ~RecordingScreen() override { GardenAlone::connect(); }
    RecordingScreen(const RecordingScreen&) = delete;
    RecordingScreen& operator=(const RecordingScreen&) = delete;

    std::shared_ptr<Transition> lightCover;
    std::shared_ptr<Transition> darkCover;
    std::shared_ptr<platform::Sprite> textParent;
    // The texts come from the loaded string table; otherwise each key is its own text.
    bool stringTable = false;

    void attach(Overworld*) override {}
    void setOverlay(double) override {}
    void setGameTransform(const platform::Matrix&) override {}
    std::optional<platform::Rectangle> safeArea() override { return std::nullopt; }
    std::shared_ptr<Transition> light() override { return lightCover; }
    std::shared_ptr<Transition> dark() override { return darkCover; }
    std::shared_ptr<platform::Sprite> endingTextParent() override { return textParent; }
    std::string text(const std::string& key, const std::string& language) override {
        return stringTable ? Strings::get(key, language) : key;
    }
};

// The dream beside the garden, as the test gives it.
class RecordingOtherWorlds final : public OtherWorlds {
  public:
    RecordingOtherWorlds() { GardenSurroundings::useOtherWorlds(*this); }
    ~RecordingOtherWorlds() override { GardenAlone::connect(); }
    RecordingOtherWorlds(const RecordingOtherWorlds&) = delete;
    RecordingOtherWorlds& operator=(const RecordingOtherWorlds&) = delete;

    // The dream the ending wakes into.
    std::shared_ptr<Overworld> dream;
    // The dream's player whose tile the garden wakes on; handed out once.
    std::shared_ptr<Entity> dreamer;
    int positionRequests = 0;
    // The dreams that took the player back to the garden, in order.
    std::vector<Overworld*> wentBack;

    std::shared_ptr<Overworld> dreamWorld() override { return dream; }
    void dreamGotoOverworld(Overworld& from) override { wentBack.push_back(&from); }
    std::shared_ptr<Entity> takeDreamPosition() override {
        ++positionRequests;
        return std::exchange(dreamer, nullptr);
    }
};

// Saved levels restored by the test's function instead of the saved progress; written to the records
// connected before it.
class StandInRecords final : public GardenRecords {
  public:
    explicit StandInRecords(std::function<void(Level&)> load)
        : load_(std::move(load)), written_(GardenSurroundings::records()) {
        GardenSurroundings::useRecords(*this);
    }
    ~StandInRecords() override { GardenSide::connectGame(); }
    StandInRecords(const StandInRecords&) = delete;
    StandInRecords& operator=(const StandInRecords&) = delete;

    void loadLevel(Level& level) override { load_(level); }
    void saveLevel(Level& level) override { written_.saveLevel(level); }

  private:
    std::function<void(Level&)> load_;
    GardenRecords& written_;
};

} // namespace testsupport
