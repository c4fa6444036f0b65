// Entry routine: starts the game and turns any uncaught failure into "Error : <message>".
#include <cstdio>
#include <exception>

#include "shell/Version.h"

int main(int, char**) {
    try {
        std::printf("%s %s\n", Version::title, Version::packageVersion);
        return 0;
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
