#include "app/main_loop.h"

int run_program(int, char**) { return 0; }
