// The screen every level shares, and the plain one that headless runs and tests play on.
#include "level/LevelScene.h"

namespace {

// Shows nothing, runs a fade's callback at once and leaves the player in the garden.
class PlainScreen final : public LevelHints, public LevelControls, public LevelPassages {
  public:
    void showResetPrompt(Level&) override {}
    void showUndoPrompt(Level&) override {}
    void showSleepPrompt(Level&, const std::string&) override {}
    void showSwipeHint(Level&) override {}
    void showRatingPrompt(Level&) override {}
    void highlightUndo(bool) override {}
    void highlightReset(bool) override {}
    void showUndoControl() override {}
    bool undoControlDown() const override { return false; }
    void lightTransition(double, std::function<void()> callback) override {
        if (callback) callback();
    }
    void darkTransition(double, std::function<void()> callback) override {
        if (callback) callback();
    }
    void enterDream(LevelWorld&) override {}
};

PlainScreen plain;
LevelHints* hintsNow = &plain;
LevelControls* controlsNow = &plain;
LevelPassages* passagesNow = &plain;
bool connectedNow = false;

} // namespace

void LevelScene::connect(LevelHints& hints, LevelControls& controls, LevelPassages& passages) {
    hintsNow = &hints;
    controlsNow = &controls;
    passagesNow = &passages;
    connectedNow = true;
}

bool LevelScene::connected() {
    return connectedNow;
}

void LevelScene::reset() {
    hintsNow = &plain;
    controlsNow = &plain;
    passagesNow = &plain;
    connectedNow = false;
}

LevelHints& LevelScene::hints() {
    return *hintsNow;
}

LevelControls& LevelScene::controls() {
    return *controlsNow;
}

LevelPassages& LevelScene::passages() {
    return *passagesNow;
}
