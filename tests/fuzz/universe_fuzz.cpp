// Fuzzes the universe file reader: the input is a whole universe file. Whatever it accepts must
// hold only indices the index check can judge without reading outside any list.
#include <cstdlib>

#include "platform/binary_io.h"
#include "save/universe_file_format.h"
#include "save/world_tree_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    ParsedUniverse parsed;
    if (parse_universe_file(in, parsed) != UniverseFileResult::loaded) return 0;
    // With a few species and nodes, as a small stock would give.
    world_tree_indices_valid(parsed.state, 3, 5);
    return 0;
}
