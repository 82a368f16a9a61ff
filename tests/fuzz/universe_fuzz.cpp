// Fuzzes the universe file reader: the input is a whole universe file. What it accepts must
// pass the index check without reading outside any list, and its world hierarchy, fighting
// styles and named records must write, read back and write again to the same bytes.
#include <cstdlib>

#include "platform/binary_io.h"
#include "save/universe_file_format.h"
#include "save/universe_sections.h"
#include "save/world_tree_file.h"

namespace {

void write_parts(ByteWriter& out, const ParsedUniverse& u) {
    write_fighting_styles(out, u.styles);
    write_world_tree(out, u.state);
    write_named_records(out, u.owners);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    ParsedUniverse parsed;
    if (parse_universe_file(in, parsed) != UniverseFileResult::loaded) return 0;
    // With a few species and nodes, as a small stock would give.
    world_tree_indices_valid(parsed.state, 3, 5);

    ByteWriter once;
    write_parts(once, parsed);
    ParsedUniverse again;
    ByteReader again_in(once.bytes());
    if (!read_fighting_styles(again_in, again.styles) || !read_world_tree(again_in, again.state, 45100) ||
        !read_named_records(again_in, again.owners) || !again_in.at_end())
        std::abort();
    ByteWriter twice;
    write_parts(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    return 0;
}
