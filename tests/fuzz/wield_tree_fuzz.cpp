// Fuzzes the .iwt reader (whole file, and the quiet replace loader's records), then walks the
// ancestor test from every node of what loaded, whatever its stored parents.
#include <cstdlib>

#include "def_fuzz.h"
#include "items/silent_list_load.h"
#include "items/wield_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordList<WieldTreeNode> nodes;
    if (parse_def_records_silently(wield_tree_file_io(), data, size, nodes)) {
        std::vector<int32_t> parents;
        for (const auto& node : nodes) parents.push_back(node->parent);
        for (size_t i = 0; i < parents.size() && i < 64; ++i) {
            const int32_t node = static_cast<int32_t>(i);
            if (is_on_parent_chain(node, node, parents) != 1) std::abort();
            is_on_parent_chain(node, parents[i], parents);
            is_on_parent_chain(node, 0, parents);
        }
    }
    return fuzz_def_file(wield_tree_file_io(), data, size);
}
