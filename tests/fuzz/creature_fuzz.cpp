// Fuzzes the .cre reader: the groupings name, the lists of every layout and the species record.
#include "leading_fuzz.h"
#include "stock/creature_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_leading_file<Species>(
        data, size, parse_creature_file,
        [](ByteWriter& out, ParsedCreatureFile& file, const std::vector<const StringList*>& lists) {
            write_creature_file(out, file.groupings_name, lists, *file.record);
        });
}
