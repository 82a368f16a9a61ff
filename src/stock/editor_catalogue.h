// The editors' catalogue rebuild: refills the definition tables that the magic art editor's and
// the item class editor's choice rows list, from the file lists of the file open in the editor.
#pragma once

#include <cstdint>

// The editor that is open. The editor framework owns this value; it is declared here until
// the framework's header carries it.
extern int16_t editor_id;
constexpr int16_t EDITOR_ID_MAGIC_ART = 14;
constexpr int16_t EDITOR_ID_ITEM_CLASS = 18;

// Magic art editor: every table but the magic arts is emptied and refilled from the open art
// file's sixteen lists. Item class editor: the same keeping the item classes too, from the
// material class and wield-tree lists. Any other editor: nothing is reloaded. Then the caught
// species get their caste set index, model templates and empty feature slots. The kept records
// are not rewritten: each table they index starts empty and first receives the files of their
// own list, so their counting holds. Ends the program on a refused file.
void rebuild_editor_encyclopedia();
