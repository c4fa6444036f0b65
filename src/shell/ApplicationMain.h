// The program's entry: opens the window, runs start-up and the frame loop, and turns any failure,
// on the main thread or a start-up thread, into the line "Error : <message>" and status -1.
//
// Options: --platform NAME   run as another target platform ("Dev" for development)
//          --loading-shot PATH  a screenshot while the preloader shows
//          --started-shot PATH  a screenshot a second after the game's world took over
//          --exit-when-started  quit once the first frame of the game's world is shown
//          --signal-shot PATH  a screenshot at the next frame after each SIGUSR1 (tests drive the
//                              real game and look at it between their key presses)
//          --resources DIR  the project's folder of layout files that the layout editor (E on the
//                           development platform) reads and writes; "resources" when not given
//          --asset-scale N  load pictures at scale N (1 to 4) whatever the display's size
//          --report-memory  print the resident memory a second after the game's world took over
#pragma once

#include <string>
#include <vector>

class ApplicationMain {
  public:
    ApplicationMain() = delete;

    struct Options {
        std::string platform = "PC";
        std::string loadingShot;
        std::string startedShot;
        std::string signalShot;
        bool exitWhenStarted = false;
        bool exitAfterFirstFrame = false;
        std::string resources = "resources";
        int assetScale = 0; // 0: chosen from the display
        bool reportMemory = false;
    };

    // Throws platform::Error for an unknown option or platform name.
    static Options parse(const std::vector<std::string>& args);
    // Runs the game; returns the exit status (-1 after a failure, reported on standard output).
    static int main(const std::vector<std::string>& args);
    // Writes what is queued, ends the sound threads and leaves the process at once, so no detached
    // start-up thread outlives the objects it uses.
    [[noreturn]] static void exit(int status);
};
