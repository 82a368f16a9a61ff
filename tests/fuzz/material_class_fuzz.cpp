// Fuzzes the .mtc reader.
#include "def_fuzz.h"
#include "stock/material_class_file.h"

// Aborts if a loaded file changes when written, reread and rewritten.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(material_class_file_io(), data, size);
}
