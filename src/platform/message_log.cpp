#include "platform/message_log.h"

#include "platform/text.h"

std::vector<std::string> message_log;

namespace {

int32_t glyph_width(const int32_t (&widths)[97], char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Only 32 to 128 have glyphs; anything else takes no room rather than reading past the table.
    return (u >= 32 && u <= 128) ? widths[u - 32] : 0;
}

// Length of the colour code that starts at text[i] ("&c" plus a letter, "&c+" plus a letter,
// or "&cX" plus up to nine digits); 0 when the text ends before the code is complete.
size_t colour_code_length(std::string_view text, size_t i) {
    if (i + 2 >= text.size()) return 0;
    char kind = text[i + 2];
    if (kind == '+') return i + 3 < text.size() ? 4 : 0;
    if (kind != 'X') return 3;
    size_t n = 3;
    while (n < 12 && i + n < text.size() && text[i + n] >= '0' && text[i + n] <= '9') ++n;
    return n;
}

size_t skip_blanks(std::string_view text, size_t i) {
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

}  // namespace

void wrap_marked_text(std::vector<std::string>& lines, std::string_view text, int32_t width,
                      const int32_t (&widths)[97]) {
    const size_t end = text.size();
    std::string code;  // the colour code in force
    size_t p = 0;
    while (p < end) {
        std::string line = code;
        int32_t line_width = 0;
        size_t content = 0;  // visible characters on the line (codes are not)
        // The last blank put on the line: where it sits in the line and in the text, and what
        // the line held and which colour was in force just before it.
        bool have_blank = false;
        size_t blank_in_line = 0, blank_in_text = 0, content_before_blank = 0;
        std::string code_before_blank;
        size_t next = end;  // where the following line starts

        size_t i = p;
        while (i < end) {
            char c = text[i];
            size_t item = 1;
            if (c == '&') {
                if (i + 1 >= end) {  // a lone ampersand at the end draws nothing
                    i = end;
                    break;
                }
                char k = text[i + 1];
                if (k == 'r') {
                    line += ' ';
                    ++content;
                    next = i + 2;
                    break;
                }
                if (k == 'c') {
                    size_t len = colour_code_length(text, i);
                    if (len == 0) {  // a code cut off by the end of the text
                        i = end;
                        break;
                    }
                    code.assign(text.substr(i, len));
                    line += code;
                    i += len;
                    continue;
                }
                if (k != '&') {  // any other code draws nothing
                    i += 2;
                    continue;
                }
                item = 2;  // "&&" stays as it is and measures as one ampersand
            }
            if (c == ' ') {
                have_blank = true;
                blank_in_line = line.size();
                blank_in_text = i;
                content_before_blank = content;
                code_before_blank = code;
            }
            line.append(text.substr(i, item));
            ++content;
            line_width += glyph_width(widths, c);
            if (line_width > width) {
                if (c == ' ') {
                    line.resize(blank_in_line);
                    content = content_before_blank;
                    next = skip_blanks(text, i + 1);
                } else if (have_blank) {
                    // The word moves to the next line; it starts in the colour in force before
                    // it and meets its own codes again.
                    line.resize(blank_in_line);
                    content = content_before_blank;
                    code = code_before_blank;
                    next = skip_blanks(text, blank_in_text + 1);
                } else if (content > 1) {
                    // No blank to break at: the word is broken where it overflows.
                    line.resize(line.size() - item);
                    --content;
                    next = i;
                } else {
                    // A single character wider than the line keeps its own line.
                    next = i + item;
                }
                break;
            }
            i += item;
        }
        if (content > 0) lines.push_back(std::move(line));
        p = next;
    }
}

void add_log_message(std::string_view text) {
    wrap_marked_text(message_log, text, LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
    // The oldest lines go in one step, so that a long message costs one move of the log.
    if (message_log.size() > MESSAGE_LOG_LIMIT)
        message_log.erase(message_log.begin(),
                          message_log.end() - static_cast<std::ptrdiff_t>(MESSAGE_LOG_LIMIT));
    if (message_log_hooks.message_added) message_log_hooks.message_added();
}

void remove_log_line(size_t index) {
    if (index >= message_log.size()) return;
    message_log.erase(message_log.begin() + static_cast<std::ptrdiff_t>(index));
    if (message_log_hooks.line_removed) message_log_hooks.line_removed();
}

void clear_message_log() { message_log.clear(); }
