// Building a body's own model from its parts' model files (the twin of the caste template's
// build, per body: its own part tree, part volumes, relative size and seed), and showing or
// hiding its frill faces as the growths the body carries change.
#pragma once

#include <cstdint>

#include "render/model_template.h"

struct BodyDefinition;
struct CreatureBody;

// Fills the body's own model (which must be empty) from the model files its parts' definitions
// name. Every draw comes from the model's seed; random_state is as before afterwards, also when
// there is no model. Only models whose file loads get a number (written into the component
// states); a part whose parent has no model is a root. The life-file loader calls it again with
// the stored seed and gets the same model.
void assemble_creature_model(CreatureBody& body, const BodyDefinition& definition);

// Adds the model of body part `part` (adjunct -1) or of its adjunct `adjunct` to the body's own
// model, as build_part_model adds one to a template: no textures or morphs, scale from the
// body's relative size and the part's own volume, frills kept when some caste growth displays
// them, branch quads for the part's Branch adjuncts. Does nothing when the definition names no
// model file or the file does not load.
void load_part_models_into(CreatureBody& body, const BodyDefinition& definition, int32_t part, int32_t adjunct,
                           ModelBuildScratch& scratch);

// Shows the frill faces of every model of the body's own model by the growths the body carries
// now (parts in tree order, each part then its adjuncts). The drawing code calls it when the
// body's mesh_stale byte is set, before the visibility update, and clears the byte itself.
void refresh_body_frills(CreatureBody& body);
// The same for the model of one part or adjunct; nothing for one without a loading model file.
void refresh_model_frills(CreatureBody& body, int32_t part, int32_t adjunct);
