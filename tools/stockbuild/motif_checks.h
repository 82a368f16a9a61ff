// Checks of a built motif beyond what its reader and saver test (motif_checks.cpp).
#pragma once

#include <set>
#include <vector>

#include "defs/form.h"
#include "defs/motif.h"
#include "source_fields.h"

// Indices in range (building blocks, growth definitions, material specs and their states, sets,
// sections), group sets that end, an allowed form, a liquid blood, heads, necks, tails and wings
// held rigid, and modelled members under modelled parents.
void check_motif(BuildContext& c, const Motif& m);
// Against the motif's forms (in allowed-form order): every node's section is one the source
// mapped to a set, and a node's parts give each child node exactly one part to grow on.
void check_motif_forms(BuildContext& c, const Motif& m, const std::vector<std::vector<FormNode>>& forms,
                       const std::set<int64_t>& mapped_sections);
