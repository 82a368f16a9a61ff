// Fuzzes the .frm reader.
#include "def_fuzz.h"
#include "defs/form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(form_file_io(), data, size);
}
