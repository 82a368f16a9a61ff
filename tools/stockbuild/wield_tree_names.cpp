// The wield tree kind's record names (the nodes' names, in file order); apart from the builder
// because the game's wield_tree_names array would hide this function there.
#include "stock_kinds.h"

std::vector<std::string> wield_tree_names(BuildContext& c, const Json& source) {
    return names_of_records(c, source, "nodes");
}
