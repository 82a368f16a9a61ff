// An owned text that may be absent: the records' names and file lists tell "none" apart from
// an empty text, and their file forms keep that difference.
#pragma once

#include <optional>
#include <string>

using OwnedText = std::optional<std::string>;

inline const char* text_or_empty(const OwnedText& t) { return t ? t->c_str() : ""; }
