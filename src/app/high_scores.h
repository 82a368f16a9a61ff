// The high-score list of past lives, kept in save/highscore: its table, reading and writing the
// file, and recording an ended life in its place.
//
// The file (little-endian, no version): int32 count, then per entry the int32 score, an int32
// name length n, n name bytes without terminator, and four int32 life counters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/owned_text.h"

constexpr int32_t HIGH_SCORE_SLOTS = 20;

// Parallel slots, highest score first; slots from `count` on are unused.
struct HighScoreTable {
    std::array<OwnedText, HIGH_SCORE_SLOTS> names;
    std::array<int32_t, HIGH_SCORE_SLOTS> name_lengths{};  // byte length of each name
    std::array<int32_t, HIGH_SCORE_SLOTS> scores{};
    // The ended life's mind counters in file order: the mind's first, third, second and fourth.
    std::array<std::array<int32_t, 4>, HIGH_SCORE_SLOTS> life_counters{};
    int32_t count = 0;
    int32_t new_entry = -1;  // slot recorded on this visit of the Hall of Blood
};

extern HighScoreTable high_scores;

// Empties every slot; new_entry becomes -1.
void clear_high_scores(HighScoreTable& table);

// Decodes a high-score file into the table (emptied first). At most twenty entries are taken;
// an entry that is cut short or has a bad name length ends the reading, and the entries before
// it stay.
void decode_high_scores(HighScoreTable& table, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> encode_high_scores(const HighScoreTable& table);

// Reads save/highscore into the table. A missing or unreadable file leaves it empty and
// returns false.
bool read_high_score_file(HighScoreTable& table);
// Writes the whole table to save/highscore (creating save/ when missing) without ever leaving
// a half-written file; false when it could not be written, and the old file stays.
bool write_high_score_file(const HighScoreTable& table);

// The four counters of a mind (in the mind's order) as the table and the file keep them.
std::array<int32_t, 4> life_counters_of_mind(const int32_t (&mind_counters)[4]);

// Puts a life into its place: below every score that is higher or equal, pushing the last of
// twenty entries off the list. Returns the slot, also kept as new_entry, or -1 when the list is
// full and no entry is lower (nothing changes then).
int32_t insert_high_score(HighScoreTable& table, std::string_view name, int32_t score,
                          const std::array<int32_t, 4>& counters);
