// Every test program runs headless: offscreen video, dummy audio, recorded message boxes and a
// single llvmpipe thread, whether started by ctest or by hand. Values already set win.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "1", 0);
        setenv("VESSMARK_MSGBOX", "log", 0);
    }
};
const HeadlessEnvironment headless_environment;
}  // namespace
