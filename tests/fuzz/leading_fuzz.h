// Shared body of the fuzz targets of the kinds whose name lists come before their record
// (creature, motif and groupings files): parse the input as a whole file, and when it loads,
// write it back and check that the written file loads and writes to the same bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/host.h"
#include "stock/leading_lists.h"

// parse(data, size, parsed) as the kind's parse_*_file; write(out, parsed, lists) writes the
// parsed file whole.
template <class Record, class Parse, class Write>
int fuzz_leading_file(const uint8_t* data, size_t size, Parse parse, Write write) {
    ParsedLeadingFile<Record> parsed;
    if (parse(data, size, parsed) == DefFileResult::loaded) {
        std::vector<const StringList*> lists;
        for (const StringList& l : parsed.lists) lists.push_back(&l);
        ByteWriter once;
        write(once, parsed, lists);
        ParsedLeadingFile<Record> again;
        if (parse(once.bytes().data(), once.size(), again) != DefFileResult::loaded) std::abort();
        std::vector<const StringList*> again_lists;
        for (const StringList& l : again.lists) again_lists.push_back(&l);
        ByteWriter twice;
        write(twice, again, again_lists);
        if (twice.bytes() != once.bytes()) std::abort();
    }
    clear_recorded_boxes();
    return 0;
}
