// Where the open editor stands: the name of the file it works on, its page, the form's scroll
// position, and the creature editor's selection. The New Species and New Motif resets set them.
#pragma once

#include <cstdint>
#include <string>

// The file the open editor works on; "no file" after a New Species or New Motif reset.
extern std::string editor_file_name;
// The page (sub-mode) of the open editor.
extern uint8_t editor_page;
// The open form's scroll position.
extern int32_t form_scroll;

// The creature editor's selection, kept across its pages.
struct CreatureEditorSelection {
    int32_t caste = 0;
    int32_t record = 0;    // the selected record of the current page
    int32_t adjunct = -1;  // -1 none
    int32_t tissue = 0;    // the selected tissue layer or growth
    double resize_goal = 50000.0;  // goal size of "Resize"
    int32_t copy_source_caste = 0;  // "Source Caste:" of "Copy Caste"
};

extern CreatureEditorSelection creature_editor_selection;
