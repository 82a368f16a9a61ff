// Fuzzes the species record reader: an int32 version (any the creature files accept), then one
// species record of that version. What it accepts must write and read back unchanged in the
// current layout.
#include <cstdlib>

#include "defs/species_file.h"
#include "platform/binary_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    int32_t version = 0;
    if (!in.read_i32(version)) return 0;
    if (version < min_creature_version || version > file_version) return 0;
    Species species;
    if (!read_species(in, species, 0, version)) return 0;
    ByteWriter once;
    write_species(once, species);
    ByteReader again_in(once.bytes());
    Species again;
    if (!read_species(again_in, again, 0, file_version) || !again_in.at_end()) std::abort();
    ByteWriter twice;
    write_species(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    free_species_contents(again);
    free_species_contents(species);
    return 0;
}
