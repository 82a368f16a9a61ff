// Fuzzes the .mtr reader.
#include "def_fuzz.h"
#include "stock/reaction_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(reaction_file_io(), data, size);
}
