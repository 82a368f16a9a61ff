// Fuzzes the .itm reader: the whole file as the editors and the catalogue read it, and the
// records alone as the quiet replace loader reads them.
#include "def_fuzz.h"
#include "items/item_class.h"
#include "items/silent_list_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordList<ItemClass> quiet;
    parse_def_records_silently(item_class_file_io(), data, size, quiet);
    return fuzz_def_file(item_class_file_io(), data, size);
}
