// Opens a 756 by 504 window with an OpenGL 2.1 context, clears it to the game's background colour,
// shows that one frame and exits: the least any windowed GL program spends before its first frame.
// With TARNWICK_STARTUP_TIMES set it writes the game's start-up mark for that frame to stderr.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("Error : %s\n", SDL_GetError());
        return 255;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("First frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 756,
                                          504, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::printf("Error : %s\n", SDL_GetError());
        return 255;
    }
    SDL_GL_SetSwapInterval(1);
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned int);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    clearColor(0xF0 / 255.f, 0xF0 / 255.f, 0xE7 / 255.f, 1.f);
    clear(0x00004000); // the colour buffer
    SDL_GL_SwapWindow(window);
    if (const char* times = std::getenv("TARNWICK_STARTUP_TIMES"); times && *times) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "startup-time first-frame %.6f\n", std::chrono::duration<double>(now).count());
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
