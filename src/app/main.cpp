// Program entry: hands over to the game's start-up.
#include "app/main_loop.h"

int main(int argc, char** argv) { return run_program(argc, argv); }
