// Fuzzes the .cld reader: the lists of every layout and the cladogram with its clades and their
// modifiers.
#include "leading_fuzz.h"
#include "stock/groupings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_leading_file<RecordList<CladeNode>>(
        data, size, parse_groupings_file,
        [](ByteWriter& out, ParsedGroupingsFile& file, const std::vector<const StringList*>& lists) {
            write_groupings_file(out, lists, *file.record);
        });
}
