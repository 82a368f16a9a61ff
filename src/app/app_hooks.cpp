/*
 * Binds the process-wide hook table to the host's own calls, stopping the host before exit.
 */
#include "app/app_hooks.h"

#include <cstdlib>

#include "platform/host.h"

namespace {
void stop_host_and_exit(int code) {
    host_stop();
    std::exit(code);
}
}  // namespace

AppHooks host_app_hooks() { return AppHooks{GetTickCount, GetKeyState, stop_host_and_exit}; }

AppHooks app_hooks = host_app_hooks();
