/*
 * Keeps a ranked table of at most HIGH_SCORE_SLOTS lives and turns it into file bytes and back.
 * Reading replaces the whole table, inserting moves the lower entries down one slot, and writing
 * encodes the table as it then stands. The caller therefore reads, inserts and writes in that
 * order. The slot arrays run in parallel, so a change of place has to move all four together.
 */
#include "app/high_scores.h"

#include "platform/binary_io.h"
#include "platform/game_files.h"

HighScoreTable high_scores;

namespace {

constexpr const char* HIGH_SCORE_FOLDER = "save";
constexpr const char* HIGH_SCORE_FILE = "highscore";
// Twenty entries with names of any sensible length fit many times over; anything larger is
// not a high-score file.
constexpr size_t HIGH_SCORE_FILE_MAX_BYTES = 1u << 20;

}  // namespace

void clear_high_scores(HighScoreTable& table) { table = HighScoreTable{}; }

void decode_high_scores(HighScoreTable& table, const std::vector<uint8_t>& bytes) {
    clear_high_scores(table);
    ByteReader in(bytes);
    int32_t stored_count = 0;
    if (!in.read_i32(stored_count)) return;
    int32_t wanted = stored_count < 0 ? 0 : (stored_count > HIGH_SCORE_SLOTS ? HIGH_SCORE_SLOTS : stored_count);
    for (int32_t i = 0; i < wanted; ++i) {
        int32_t score = 0, length = 0;
        if (!in.read_i32(score) || !in.read_i32(length)) return;
        // Checked against the bytes left before the string is made, so a damaged length cannot ask
        // for a huge allocation.
        if (length < 0 || static_cast<size_t>(length) > in.remaining()) return;
        std::string name(static_cast<size_t>(length), '\0');
        if (!in.read_bytes(name.data(), name.size())) return;
        std::array<int32_t, 4> counters{};
        for (int32_t& c : counters)
            if (!in.read_i32(c)) return;
        table.names[i] = std::move(name);
        table.name_lengths[i] = length;
        table.scores[i] = score;
        table.life_counters[i] = counters;
        // Raised only after the entry was read in full, so a file cut off inside its third entry
        // leaves count at 2.
        table.count = i + 1;
    }
}

std::vector<uint8_t> encode_high_scores(const HighScoreTable& table) {
    ByteWriter out;
    int32_t count = table.count < 0 ? 0 : (table.count > HIGH_SCORE_SLOTS ? HIGH_SCORE_SLOTS : table.count);
    out.write_i32(count);
    for (int32_t i = 0; i < count; ++i) {
        // A slot without a name is written as length 0. The length comes from the text itself, not
        // from name_lengths, so it always matches the bytes that follow.
        const std::string& name = table.names[i] ? *table.names[i] : std::string();
        out.write_i32(table.scores[i]);
        out.write_i32(static_cast<int32_t>(name.size()));
        out.write_bytes(name.data(), name.size());
        for (int32_t c : table.life_counters[i]) out.write_i32(c);
    }
    return std::move(out.bytes());
}

bool read_high_score_file(HighScoreTable& table) {
    clear_high_scores(table);
    std::vector<uint8_t> bytes;
    if (!read_whole_file(game_path(HIGH_SCORE_FOLDER, HIGH_SCORE_FILE), bytes, HIGH_SCORE_FILE_MAX_BYTES))
        return false;
    decode_high_scores(table, bytes);
    return true;
}

bool write_high_score_file(const HighScoreTable& table) {
    if (!ensure_game_folder(HIGH_SCORE_FOLDER)) return false;
    return save_file_safely(game_path(HIGH_SCORE_FOLDER, HIGH_SCORE_FILE), encode_high_scores(table));
}

// Swaps the middle two: 1, 2, 3, 4 becomes 1, 3, 2, 4. Applying it twice would restore the mind's
// order, so it must run once per recorded life.
std::array<int32_t, 4> life_counters_of_mind(const int32_t (&mind_counters)[4]) {
    return {mind_counters[0], mind_counters[2], mind_counters[1], mind_counters[3]};
}

int32_t insert_high_score(HighScoreTable& table, std::string_view name, int32_t score,
                          const std::array<int32_t, 4>& counters) {
    table.new_entry = -1;
    if (table.count < 0) table.count = 0;
    if (table.count > HIGH_SCORE_SLOTS) table.count = HIGH_SCORE_SLOTS;
    // An equal score stays above the new one.
    int32_t place = -1;
    // Finds the first strictly lower score. With 50, 30, 30, 10 a new 30 takes slot 3 and the 10
    // moves to slot 4.
    for (int32_t i = 0; i < table.count; ++i)
        if (table.scores[i] < score) {
            place = i;
            break;
        }
    // With a free slot the list grows before the shift, so its last entry is kept. A full list
    // does not grow, and the shift overwrites slot 19.
    if (table.count < HIGH_SCORE_SLOTS) {
        if (place < 0) place = table.count;
        ++table.count;
    }
    if (place < 0) return -1;
    // Runs from the end upwards so that each entry is copied before its slot is overwritten.
    for (int32_t i = table.count - 1; i > place; --i) {
        table.names[i] = std::move(table.names[i - 1]);
        table.name_lengths[i] = table.name_lengths[i - 1];
        table.scores[i] = table.scores[i - 1];
        table.life_counters[i] = table.life_counters[i - 1];
    }
    table.names[place] = std::string(name);
    table.name_lengths[place] = static_cast<int32_t>(name.size());
    table.scores[place] = score;
    table.life_counters[place] = counters;
    table.new_entry = place;
    return place;
}
