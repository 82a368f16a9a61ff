// Fuzzes the .mat reader (every material layout since 35000, by the file's version).
#include "def_fuzz.h"
#include "stock/material_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(material_file_io(), data, size);
}
