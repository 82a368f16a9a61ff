// The editors' catalogue rebuild: refills the definition tables from the file lists of the file
// open in the magic art or item class editor, keeping the records being edited.
#pragma once

// Stand-in until the editor catalogue rebuild is built: does nothing yet.
void rebuild_editor_encyclopedia();
