// The editors' catalogue rebuild: refills the definition tables that the magic art editor's and
// the item class editor's choice rows list, from the file lists of the file open in the editor.
#pragma once

// Stand-in until the editor catalogue rebuild is built: records the call and changes nothing.
void rebuild_editor_encyclopedia();
