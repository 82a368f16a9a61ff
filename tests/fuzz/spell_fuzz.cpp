// Fuzzes the .spl reader.
#include "def_fuzz.h"
#include "magic/spell_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_def_file(spell_template_file_io(), data, size);
}
