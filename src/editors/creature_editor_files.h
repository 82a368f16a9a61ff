// The creature editor's "New Species" reset (the creature file operations themselves are
// stock/creature_file.h).
#pragma once

// The editor forgets its file ("no file"), its groupings name and its eight lists; page,
// scroll and selection start over; species_table becomes one generated species "New Species"
// (plural "New Species", adjective "New Speciesish", seed 0, clade 0, solitary, diet breadth
// 100, omnivore, no castes).
void new_species();
