// Fuzzes the .col reader.
#include "def_fuzz.h"
#include "stock/color_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(color_file_io(), data, size);
}
