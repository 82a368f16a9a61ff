// Stand-ins until the font code lands.
#include "platform/text.h"

int32_t glyph_widths[5][97];
FontAtlas font_atlases[5];
int32_t font_list_bases[5];

void draw_text(int, const char*) {}
void draw_marked_text(const char*, int32_t, int32_t, int) {}
int32_t build_font_lists(const char*, int) { return 0; }
void delete_font_lists(int32_t) {}
void load_bitmap_fonts() {}
