/*
 * Holds the shared name lists and empties them by assigning fresh ones.
 */
#include "editors/editor_file_lists.h"

EditorFileLists editor_file_lists;

void clear_editor_file_lists() { editor_file_lists = EditorFileLists(); }
