// A screen for the dream that records the dark cover's fades and the ending text it is given, with
// the density the tests' swipes are measured in. Connected while it lives; the fresh start's screen
// comes back after it.
#pragma once

#include <memory>
#include <vector>

#include "dream/DreamSurroundings.h"
#include "shell/DreamSide.h"

namespace testsupport {

class RecordingDreamScreen final : public DreamScreen {
  public:
    RecordingDreamScreen() { DreamSurroundings::useScreen(*this); }
    ~RecordingDreamScreen() override { DreamSide::connect(); }
    RecordingDreamScreen(const RecordingDreamScreen&) = delete;
    RecordingDreamScreen& operator=(const RecordingDreamScreen&) = delete;

    std::vector<double> darkShown;
    std::shared_ptr<platform::DisplayObject> endingText;
    double dpi = 96;

    void showDark(double seconds) override { darkShown.push_back(seconds); }
    void showEndingText(const std::shared_ptr<platform::DisplayObject>& text) override { endingText = text; }
    double screenDPI() override { return dpi; }
};

} // namespace testsupport
