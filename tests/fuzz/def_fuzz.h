// Shared body of the definition-file fuzz targets: parse the input as a whole file of one kind,
// and when it loads, write it back and check that the written file loads to the same bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/host.h"
#include "stock/def_file.h"

template <class T>
int fuzz_def_file(const DefRecordIo<T>& io, const uint8_t* data, size_t size) {
    ParsedDefFile<T> parsed;
    if (parse_def_file(io, data, size, parsed) == DefFileResult::loaded) {
        std::vector<const StringList*> lists;
        for (const StringList& l : parsed.lists) lists.push_back(&l);
        ByteWriter once;
        write_def_file(io, parsed.records, lists, once);
        ParsedDefFile<T> again;
        if (parse_def_file(io, once.bytes().data(), once.size(), again) != DefFileResult::loaded) std::abort();
        ByteWriter twice;
        write_def_file(io, again.records, lists, twice);
        if (twice.bytes() != once.bytes()) std::abort();
    }
    clear_recorded_boxes();
    return 0;
}
