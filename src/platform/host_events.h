// SDL events to window messages: each event becomes at most one message (a click at a new place
// is preceded by a move there), queued in host_queue.
#pragma once

#include <SDL.h>

// Queues the message of one event; events the game has no message for are dropped.
void translate_sdl_event(const SDL_Event& event);
// Moves every pending SDL event (and a pending SIGINT or SIGTERM, as WM_CLOSE) into the queue.
void pump_host_events();
// Forgets which keys were pressed (tests, reset_host_input).
void reset_event_translation();
// Called from the signal handler: the next pump queues WM_CLOSE.
void note_close_signal();
