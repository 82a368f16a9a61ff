// Fuzzes the .abl reader.
#include "def_fuzz.h"
#include "stock/ability_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(ability_file_io(), data, size);
}
