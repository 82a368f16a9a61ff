// Fuzzes the .fld reader.
#include "def_fuzz.h"
#include "stock/field_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(field_file_io(), data, size);
}
