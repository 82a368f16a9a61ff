// The output style every stockdump dumper shares: one "label: value" line per field, indented
// two spaces per nesting level, records headed "<label> <index>:".
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

#include "platform/owned_text.h"
#include "platform/string_list.h"

void print_integer(int depth, const std::string& label, int64_t value);
template <std::integral T>
void print_field(int depth, const std::string& label, T value) {
    print_integer(depth, label, static_cast<int64_t>(value));
}
void print_field(int depth, const std::string& label, double value);
void print_field(int depth, const std::string& label, const OwnedText& text);  // absent: "(none)"
void print_heading(int depth, const std::string& label, int64_t index);
// "<label>: <count> names" then one line per entry ("(none)" for a null entry).
void print_names(int depth, const std::string& label, const StringList& names);
void print_version(int32_t version);

// Prints each box the loaders raised ("<caption>: <text>") to stderr; returns 1 for the caller
// to exit with.
int print_refusal();
