// A body's own textures, painted from its tissue colours. A stand-in until the caste model
// templates exist: without template textures to size them by there is nothing to paint, so the
// body's texture lists are only emptied as the real build does first.
#pragma once

struct Creature;

// Frees both texture lists of the creature's body and builds them anew.
void build_body_textures(Creature& creature);
