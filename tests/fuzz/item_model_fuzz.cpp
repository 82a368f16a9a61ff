// Fuzzes the .imd reader and its index checks: a model that loads is written, must load
// again, and must then write the same bytes.
#include <cstdlib>

#include "stock/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ItemModelRecord model;
    if (parse_item_model_file(data, size, model) != DefFileResult::loaded) return 0;
    ByteWriter once;
    write_item_model_file(once, model);
    ItemModelRecord again;
    if (parse_item_model_file(once.bytes().data(), once.size(), again) != DefFileResult::loaded) std::abort();
    ByteWriter twice;
    write_item_model_file(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    return 0;
}
