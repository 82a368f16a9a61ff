// The yardstick of the title benchmarks: a bare SDL program that opens the same kind of GL
// window as the game (compatibility context, double buffer, 16-bit depth, 8/8/8 colour, swap
// interval 0, 640x480), clears it, swaps and exits. With --idle it keeps clearing and swapping
// empty frames paced at 10 ms (a sleep to each deadline) until it is sent SIGTERM or SIGINT.
// "frame" on the standard output marks the end of its first frame.
// Usage: vessmark_yardstick [--idle] [--size WxH]
#include <SDL.h>
#include <SDL_opengl.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t stop_requested = 0;
void request_stop(int) { stop_requested = 1; }

void set_window_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void draw_empty_frame(SDL_Window* window) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

void pace_empty_frames(SDL_Window* window) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    while (!stop_requested) {
        deadline.tv_nsec += 10000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_nsec -= 1000000000L;
            ++deadline.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR && !stop_requested) {
        }
        draw_empty_frame(window);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool idle = false;
    int width = 640, height = 480;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0) {
            idle = true;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: %s [--idle] [--size WxH]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGTERM, request_stop);
    std::signal(SIGINT, request_stop);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "yardstick: %s\n", SDL_GetError());
        return 1;
    }
    set_window_attributes();
    SDL_Window* window = SDL_CreateWindow("Yardstick", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "yardstick: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    draw_empty_frame(window);
    std::fputs("frame\n", stdout);
    std::fflush(stdout);
    if (idle) pace_empty_frames(window);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
