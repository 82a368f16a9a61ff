// The help screen (the world view's keys) and the text-lines screen (marked-up lines handed over
// by its opener). Neither takes input of its own: Enter or a right click closes them.
#pragma once

#include "ui/screen_stack.h"

// The help screen has no data.
void draw_help_screen();
void draw_text_lines_screen(const TextLinesScreen& lines);
