// Fuzzes the motif record reader (with the templates and material specs inside it): an int32
// version in the motif file's range, then a motif of that version. What was read writes and
// reads back unchanged in the current layout.
#include <cstdlib>

#include "defs/motif.h"
#include "stock/def_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    int32_t version = 0;
    if (!in.read_i32(version) || !is_def_version_accepted(MOTIF_FILE_KIND, version)) return 0;
    Motif motif;
    if (!read_motif(in, motif, version)) return 0;
    ByteWriter once;
    write_motif(once, motif);
    ByteReader again_in(once.bytes());
    Motif again;
    if (!read_motif(again_in, again, file_version) || !again_in.at_end()) std::abort();
    ByteWriter twice;
    write_motif(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    return 0;
}
