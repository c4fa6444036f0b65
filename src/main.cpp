// Entry routine: starts the game and turns any uncaught failure into "Error : <message>".
#include <cstdio>
#include <exception>

#include "platform/Application.h"
#include "shell/Version.h"
#include "storage/Files.h"

int main(int, char**) {
    try {
        std::printf("%s %s\n", Version::title, Version::packageVersion);
        platform::WindowOptions window;
        window.width = 756;
        window.height = 504;
        window.title = Version::title;
        window.color = 0xF0F0E7;
        window.resizable = true;
        auto app = platform::Application::createWindow(window);
        const int status = app->run();
        // Whatever way the window closed, every queued save reaches the disk first.
        Files::shutdown();
        return status;
    } catch (const std::exception& e) {
        Files::shutdown();
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
