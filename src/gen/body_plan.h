// The body plan of a generated caste 0: the form's nodes altered by the motif, expanded through
// the motif's component sets into body parts and member adjuncts with their names ("First Right
// Upper Front Claw"), the parts altered again, then the adjuncts of the motif's adjunct
// templates. Every draw comes from random_state in the order the species seed fixes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/component_generation.h"

// Part indices are int16 in every record that names a part, so a body holds at most this many;
// a form that would make more stops making parts there (and form nodes likewise).
constexpr size_t MAX_GENERATED_PARTS = INT16_MAX;
constexpr size_t MAX_FORM_NODES = INT16_MAX;

// A part made by the form-node expansion, with the node instance it belongs to.
struct MadePart {
    int16_t node = 0;
    int16_t part = 0;
    int16_t place = 0;  // the place code its member gave it (FORM_NODE_PLACE)
    int16_t node_copy = 0;
    int16_t node_copies = 1;
};

// An adjunct placed from a motif adjunct template (clusters, relations and tracts use them).
struct AdjunctPlacement {
    int16_t template_index = 0;
    int16_t part = 0;
    int16_t adjunct = 0;
};

// Which instance of a form node is being built.
struct NodeInstance {
    int16_t node_copy = 0;     // 0: Right, 1: Left, 2: Second Right ...
    int16_t node_copies = 1;   // copies of the node (or of the parent's instance)
    int16_t node_running = 0;  // the node's position among the form's nodes of its type
    int16_t node_type_count = 1;
};

// The working state of one caste-0 body.
struct BodyPlanRun {
    BodyDefinition& body;
    const Motif& motif;
    const Clade* clade;  // null: the species has no clade
    ComponentContext components;
    std::vector<FormNode> nodes;  // the form's nodes, altered
    std::vector<MadePart> made;
    std::vector<AdjunctPlacement> placements;
    std::vector<int16_t> block_path;  // component sets being expanded (a cycle stops at a repeat)
};

// The first pass of the motif's alterations, over the node list: one random_below(100) per
// alteration; additions, replacements and removals act when the draw is below the probability.
void apply_node_alterations(std::vector<FormNode>& nodes, const Motif& motif);

// Expands every node of run.nodes in order: the first is the root; any other is built under each
// recorded part of its parent node whose place code is the node's or 3, once per copy, every
// instance from the same generator state. Each made part gets its node, the node's type and its
// place code.
void build_body_plan(BodyPlanRun& run);

// Expands component set `block` under part `parent` (-1 the root): a group set draws one of its
// members by weight (clade group probabilities replace weights), a standard set makes its
// members' copies. Every part made is appended to made_parts with its place code. A set that
// does not exist or is already being expanded makes nothing.
void build_body_plan_node(BodyPlanRun& run, int16_t block, int16_t parent, const NodeInstance& at,
                          std::vector<int16_t>& made_parts, std::vector<int16_t>& place_codes);

// Makes copy `member_copy` of `member_count` of a standard set's member under `parent`: a body
// part (returns its index) or, for an adjunct member, an adjunct on `parent` (returns -1).
int16_t make_body_part(BodyPlanRun& run, int16_t block, int16_t member, int16_t parent, const NodeInstance& at,
                       int16_t member_copy, int16_t member_count);

// The second pass of the motif's alterations, over the made parts: one random_below(100) per
// alteration; movements and mobility-group flips act when the draw is below the probability.
void apply_part_alterations(BodyPlanRun& run);

// The adjuncts of the motif's templates that are always placed, each template from its own seed
// (or the seed of the template it is tied to); random_state is as before afterwards.
void place_adjunct_templates(BodyPlanRun& run);

// Adds one adjunct of template `template_index` to part `part` and returns its index on the part.
int16_t make_adjunct_parts(BodyPlanRun& run, int16_t part, int16_t template_index);

// The words a part's name starts with: ordinal and side by node copy, level by member copy,
// position by the node's running index among nodes of its type.
std::string part_name_prefix(const NodeInstance& at, int member_copy, int member_count);
// "First " to "Tenth ", then "Another ", when there is more than one copy; else "".
std::string adjunct_name_prefix(int member_copy, int member_count);
