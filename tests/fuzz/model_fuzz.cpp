// Fuzzes the .mdl reader (every layout and the index checks): a model that loads is written,
// must load again, and must then write the same bytes.
#include <cstdlib>

#include "stock/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModelRecord model;
    if (parse_model_file(data, size, model) != DefFileResult::loaded) return 0;
    ByteWriter once;
    write_model_file(once, model);
    ModelRecord again;
    if (parse_model_file(once.bytes().data(), once.size(), again) != DefFileResult::loaded) std::abort();
    ByteWriter twice;
    write_model_file(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    return 0;
}
