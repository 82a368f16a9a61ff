/*
 * Formats values to stdout, with the depth passed in by the caller, so no nesting state survives
 * between calls. Refusal messages go to stderr, which keeps them out of a redirected dump.
 */
#include "dump_print.h"

#include <cstdio>

#include "platform/host.h"

static void indent(int depth) {
    for (int i = 0; i < depth; ++i) std::fputs("  ", stdout);
}

void print_integer(int depth, const std::string& label, int64_t value) {
    indent(depth);
    std::printf("%s: %lld\n", label.c_str(), static_cast<long long>(value));
}

void print_field(int depth, const std::string& label, double value) {
    indent(depth);
    // Seventeen significant digits are enough to read the same double back, at the price of long
    // tails: 0.1 prints as 0.10000000000000001.
    std::printf("%s: %.17g\n", label.c_str(), value);
}

void print_field(int depth, const std::string& label, const OwnedText& text) {
    indent(depth);
    if (text)
        std::printf("%s: \"%s\"\n", label.c_str(), text->c_str());
    else
        std::printf("%s: (none)\n", label.c_str());
}

void print_heading(int depth, const std::string& label, int64_t index) {
    indent(depth);
    std::printf("%s %lld:\n", label.c_str(), static_cast<long long>(index));
}

void print_names(int depth, const std::string& label, const StringList& names) {
    indent(depth);
    std::printf("%s: %zu names\n", label.c_str(), names.size());
    for (const OwnedText& name : names) {
        indent(depth + 1);
        if (name)
            std::printf("\"%s\"\n", name->c_str());
        else
            std::printf("(none)\n");
    }
}

void print_version(int32_t version) { std::printf("version: %d\n", version); }

int print_refusal() {
    for (const RecordedBox& box : recorded_boxes())
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    // A failure that recorded no box still leaves one line on stderr, so the exit status is not
    // the only sign of it.
    if (recorded_boxes().empty()) std::fprintf(stderr, "refused\n");
    return 1;
}
