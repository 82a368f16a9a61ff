// The number of wield tree nodes loaded, for the item checks (which cannot include the wield
// tree header beside stock_kinds.h: both name a wield_tree_names).
#pragma once

#include <cstddef>

size_t loaded_wield_tree_node_count();
