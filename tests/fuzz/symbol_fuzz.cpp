// Fuzzes the .sym reader.
#include "def_fuzz.h"
#include "stock/symbol_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(symbol_file_io(), data, size);
}
