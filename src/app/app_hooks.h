// The host calls of the spine that tests steer: the millisecond counter, the modifier key state
// and ending the process. In the program they are the host's own calls.
#pragma once

#include <cstdint>

struct AppHooks {
    uint32_t (*tick_count)();
    int16_t (*key_state)(int vk);
    // Ends the process with the code; the program's version stops the host first.
    void (*exit_process)(int code);
};

extern AppHooks app_hooks;

// The program's hooks (GetTickCount, GetKeyState, host_stop and exit).
AppHooks host_app_hooks();
