// Fuzzes the .mtf reader: the lists of every layout and the motif record with the templates and
// material specs inside it.
#include "leading_fuzz.h"
#include "stock/motif_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_leading_file<Motif>(
        data, size, parse_motif_file,
        [](ByteWriter& out, ParsedMotifFile& file, const std::vector<const StringList*>& lists) {
            write_motif_file(out, lists, *file.record);
        });
}
