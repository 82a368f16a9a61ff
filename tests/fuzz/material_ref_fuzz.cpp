// Fuzzes the material reference reader that other files embed, and the flat appearance record
// of old motif files: an int32 version, then a reference of that version; or, when the version
// is negative, a mode byte and an appearance record.
#include <cstdlib>

#include "platform/binary_io.h"
#include "stock/material_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    int32_t version = 0;
    if (!in.read_i32(version)) return 0;
    if (version < 0) {
        uint8_t mode = 0;
        OldAppearanceRecord record;
        if (in.read_u8(mode)) read_old_appearance_record(in, record, mode % 3);
        return 0;
    }
    MaterialRef ref;
    init_material_ref(ref);
    if (!read_material_ref(in, ref, version) || !in.ok()) return 0;
    // What was read writes and reads back unchanged in the current layout.
    ByteWriter once;
    write_material_ref(once, ref);
    ByteReader again_in(once.bytes());
    MaterialRef again;
    if (!read_material_ref(again_in, again, 45100) || !again_in.at_end()) std::abort();
    ByteWriter twice;
    write_material_ref(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    return 0;
}
