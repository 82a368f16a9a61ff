/*
 * Defines the shared editor state with its starting values.
 */
#include "editors/editor_state.h"

std::string editor_file_name;
uint8_t editor_page = 0;
int32_t form_scroll = 0;
CreatureEditorSelection creature_editor_selection;
