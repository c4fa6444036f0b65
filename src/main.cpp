// Entry routine: hands the arguments to the game and leaves with its status.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/HugePages.h"
#include "platform/StartUpTimes.h"
#include "shell/ApplicationMain.h"

int main(int argc, char** argv) {
    platform::StartUpTimes::mark("main");
    platform::HugePages::shareOneHeap();
    platform::HugePages::reserveHeap(std::size_t{192} << 20, std::size_t{64} << 20);
    ApplicationMain::exit(ApplicationMain::main(std::vector<std::string>(argv + 1, argv + argc)));
}
