// The program's spine: start-up, the main loop with its modes, the game tick and frame drawing.
#pragma once

#include <cstdint>

// Start-up, main loop and shut-down; returns the exit code.
int run_program(int argc, char** argv);
