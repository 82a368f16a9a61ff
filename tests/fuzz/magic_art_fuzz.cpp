// Fuzzes the .mag reader.
#include "def_fuzz.h"
#include "magic/magic_art.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(magic_art_file_io(), data, size);
}
