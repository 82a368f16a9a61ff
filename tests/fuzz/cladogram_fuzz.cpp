// Fuzzes the cladogram reader (nodes, clades and their modifiers): an int32 version in the
// groupings file's range, then a node list of that version. What was read writes and reads
// back unchanged in the current layout.
#include <cstdlib>

#include "defs/clade.h"
#include "stock/def_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    int32_t version = 0;
    if (!in.read_i32(version) || !is_def_version_accepted(GROUPINGS_FILE_KIND, version)) return 0;
    RecordList<CladeNode> nodes;
    if (!read_cladogram_loading(in, nodes, version)) return 0;
    ByteWriter once;
    write_cladogram(once, nodes);
    ByteReader again_in(once.bytes());
    RecordList<CladeNode> again;
    if (!read_cladogram_loading(again_in, again, file_version) || !again_in.at_end()) std::abort();
    ByteWriter twice;
    write_cladogram(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    return 0;
}
