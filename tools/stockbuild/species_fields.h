// Source words shared by the groupings and creature sources: the code tables of species and
// clades as the creature and groupings editors show them, and small readers for file-name lists
// and yes/no bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/string_list.h"
#include "source_fields.h"

// A word table from a code table's names: the word at position i stands for i.
template <size_t N>
WordTable words_of(const char* const (&names)[N]) {
    WordTable t;
    for (size_t i = 0; i < N; ++i) t.words.push_back({names[i], static_cast<int64_t>(i)});
    return t;
}
template <size_t N>
WordTable words_of(const std::array<const char*, N>& names) {
    WordTable t;
    for (size_t i = 0; i < N; ++i) t.words.push_back({names[i], static_cast<int64_t>(i)});
    return t;
}

const WordTable& caste_system_words();  // none, gender, complex
const WordTable& occurrence_words();    // solitary ... civilizations
const WordTable& diet_words();          // carnivore ... ergovore

// A byte that holds 0 or 1, given as true or false.
template <class R>
Field<R> yes_no(std::string name, uint8_t R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                if (!v.is_boolean()) c.fail("expected true or false");
                r.*member = v.get<bool>() ? 1 : 0;
            },
            [member](const BuildContext&, const R& r) {
                if (r.*member > 1) return Json(static_cast<int64_t>(r.*member));
                return Json(r.*member != 0);
            }};
}

// A file's list of the files it draws on for one kind: `key` of the source, or `fallback` when
// the source does not give it. Every entry must be a plain file name.
StringList file_list(BuildContext& c, const Json& source, const char* key, const std::vector<std::string>& fallback);
std::vector<std::string> names_in(const StringList& list);
