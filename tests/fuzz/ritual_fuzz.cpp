// Fuzzes the .rit reader. Ritual files are never written, so there is no write-back to check.
#include "platform/host.h"
#include "stock/ritual_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParsedDefFile<RitualTemplate> parsed;
    parse_def_file(ritual_file_io(), data, size, parsed);
    clear_recorded_boxes();
    return 0;
}
