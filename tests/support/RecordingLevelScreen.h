// A screen for levels that records what they ask of it (hints, highlights, fades, the way into the
// dream) and runs a fade's callback at once, or holds it for the test to run. Connected while it lives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "level/LevelScene.h"

namespace testsupport {

class RecordingLevelScreen final : public LevelHints, public LevelControls, public LevelPassages {
  public:
    RecordingLevelScreen() { LevelScene::connect(*this, *this, *this); }
    ~RecordingLevelScreen() override { LevelScene::reset(); }
    RecordingLevelScreen(const RecordingLevelScreen&) = delete;
    RecordingLevelScreen& operator=(const RecordingLevelScreen&) = delete;

    // "reset", "undo", "swipe", "rating" and the sleep prompt's sheet, in order.
    std::vector<std::string> prompts;
    // "reset on", "undo off", ... in order.
    std::vector<std::string> highlights;
    int undoControlsShown = 0;
    // What undoControlDown answers.
    bool undoHeld = false;
    // The seconds of each light and dark fade.
    std::vector<double> lightFades;
    std::vector<double> darkFades;
    // While set, a light fade's callback waits in heldFade instead of running at once.
    bool holdLightFades = false;
    std::function<void()> heldFade;
    int dreamsEntered = 0;

    void showResetPrompt(Level&) override { prompts.push_back("reset"); }
    void showUndoPrompt(Level&) override { prompts.push_back("undo"); }
    void showSleepPrompt(Level&, const std::string& sheet) override { prompts.push_back(sheet); }
    void showSwipeHint(Level&) override { prompts.push_back("swipe"); }
    void showRatingPrompt(Level&) override { prompts.push_back("rating"); }

    void highlightUndo(bool on) override { highlights.push_back(on ? "undo on" : "undo off"); }
    void highlightReset(bool on) override { highlights.push_back(on ? "reset on" : "reset off"); }
    void showUndoControl() override { ++undoControlsShown; }
    bool undoControlDown() const override { return undoHeld; }

    void lightTransition(double seconds, std::function<void()> callback) override {
        lightFades.push_back(seconds);
        if (holdLightFades)
            heldFade = std::move(callback);
        else if (callback)
            callback();
    }
    void darkTransition(double seconds, std::function<void()> callback) override {
        darkFades.push_back(seconds);
        if (callback) callback();
    }
    void enterDream(LevelWorld&) override { ++dreamsEntered; }
};

} // namespace testsupport
