// Test helper: cuts a valid definition file at every byte offset and expects each shorter
// image to be refused cleanly (no crash, no hang, nothing half-read handed back).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "stock/def_file.h"

// `parse(data, size)` returns true when it accepted the bytes. Every proper prefix must be
// refused; the whole image must be accepted (so a fixture that is itself broken shows up).
template <class Parse>
void expect_refused_at_every_truncation(const std::vector<uint8_t>& bytes, Parse parse) {
    ASSERT_TRUE(parse(bytes.data(), bytes.size())) << "the whole fixture must load";
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A copy of exactly `cut` bytes, so that AddressSanitizer sees any read past the end.
        std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(parse(head.data(), head.size())) << "a file cut to " << cut << " of " << bytes.size()
                                                      << " bytes was accepted";
    }
}

// The same for a list kind: each prefix must parse as "Unable to Load" with nothing kept.
template <class T>
void expect_def_file_refused_at_every_truncation(const DefRecordIo<T>& io, const std::vector<uint8_t>& bytes) {
    expect_refused_at_every_truncation(bytes, [&](const uint8_t* data, size_t size) {
        ParsedDefFile<T> parsed;
        DefFileResult result = parse_def_file(io, data, size, parsed);
        if (result == DefFileResult::loaded) return true;
        EXPECT_EQ(result, DefFileResult::unable_to_load) << "cut to " << size << " bytes";
        EXPECT_TRUE(parsed.records.empty());
        return false;
    });
}
