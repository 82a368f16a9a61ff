// The generated songs and samples in the game folder: they load through the mixer the game uses,
// and their content is what a player should hear (lengths, levels, clean ends, drums in combat).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/game_files.h"
#include "platform/sound.h"

namespace {

// Checks the music and effect files in two separate ways. The fixture tests open them through
// SDL_mixer on an audio device and a sound font, while the content tests decode the raw bytes
// here, MIDI into SongFacts and WAV into SampleFacts, and hold those numbers against limits. A
// decoder sets parsed only once it has succeeded, so a test asserts it before relying on the other
// fields. Songs are named by indexing song_file_names with a SONG value, so that array must stay
// in the order of the enum.
const char* const SOUND_FONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string sound_file(const char* name, const char* extension) {
    return std::string(VESSMARK_GAME_DIR) + "/sound/" + name + extension;
}

// A failed read is recorded but does not stop the test, because a fatal assertion cannot be used
// in a function that returns a value. The caller goes on with whatever bytes there are, and the
// decoders leave parsed false if no valid header is found.
std::vector<uint8_t> read_sound_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_whole_file(path, bytes, 16u << 20)) << path;
    return bytes;
}

// ---- Standard MIDI files, read as the game's player would see them -----------------------------

// Big-endian reads that stop at the end of their span instead of running past it.
struct MidiCursor {
    // Held by reference, so the vector must outlive the cursor. The file cursor and the track
    // cursors walk the same bytes with different ends.
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    size_t end = 0;
    // Once false it stays false, so a caller can do several reads and test it once afterwards.
    bool ok = true;

    uint32_t read_be(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | read_u8();
        return v;
    }
    uint8_t read_u8() {
        if (pos >= end) {
            ok = false;
            return 0;
        }
        return bytes[pos++];
    }
    // Variable-length number: seven bits per byte, high bit set while more follow. The bytes 0x81
    // 0x48 give (1 << 7) | 0x48 = 200. A fourth byte that still has its high bit set marks the
    // cursor as failed.
    uint32_t read_vlq() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = read_u8();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return v;
    }
    void skip(uint32_t n) {
        // Compares with what is left rather than computing pos + n, so a huge length cannot wrap.
        // This relies on pos never passing end.
        if (n > end - pos) {
            ok = false;
            pos = end;
        } else {
            pos += n;
        }
    }
};

struct SongFacts {
    bool parsed = false;
    std::string failure;
    int format = -1;
    int track_count = 0;
    int tracks_ended = 0;
    double seconds = 0;
    std::set<int> channels_with_notes;  // 1-16
    int notes = 0;
    // Counted per note-on: a key struck twice and released once leaves one hanging.
    int hanging_notes = 0;   // note-ons never released by the song's end
    int unmatched_offs = 0;  // note-offs for notes that were not sounding
};

// Walks the tracks one after another, collecting tempo changes and open notes in maps shared by
// them all, then turns the last tick into seconds. On failure it returns early with a reason, and
// the counts gathered so far are partial.
SongFacts read_song(const std::vector<uint8_t>& bytes) {
    SongFacts facts;
    MidiCursor in{bytes, 0, bytes.size()};
    if (in.read_be(4) != 0x4D546864 || in.read_be(4) != 6) {
        facts.failure = "no MThd header";
        return facts;
    }
    facts.format = static_cast<int>(in.read_be(2));
    facts.track_count = static_cast<int>(in.read_be(2));
    const uint32_t division = in.read_be(2);
    // With the top bit clear, division is ticks per quarter note, which the timing below depends
    // on. Zero is refused because it is a divisor there.
    if (!in.ok || division == 0 || (division & 0x8000)) {
        facts.failure = "bad header or a time base in frames";
        return facts;
    }
    // Starts with the MIDI default of 120 beats a minute. A tempo event at tick 0 overwrites this
    // entry instead of adding a second one.
    std::map<int64_t, uint32_t> tempo_changes = {{0, 500000}};  // tick -> microseconds per quarter
    std::map<std::pair<int, int>, int> sounding;                // (channel, key) -> open note-ons
    int64_t last_tick = 0;
    for (int t = 0; t < facts.track_count; ++t) {
        if (in.read_be(4) != 0x4D54726B) {
            facts.failure = "track " + std::to_string(t) + " has no MTrk header";
            return facts;
        }
        const uint32_t length = in.read_be(4);
        // The cursor never passes the end of the bytes, so this subtraction cannot wrap.
        if (!in.ok || length > bytes.size() - in.pos) {
            facts.failure = "track " + std::to_string(t) + " runs past the end of the file";
            return facts;
        }
        MidiCursor track{bytes, in.pos, in.pos + length};
        // The outer cursor moves to the next chunk at once, so bytes left after an end-of-track
        // event do not disturb the following track.
        in.skip(length);
        int64_t tick = 0;
        uint8_t status = 0;
        bool ended = false;
        while (track.ok && track.pos < track.end && !ended) {
            tick += track.read_vlq();
            uint8_t b = track.read_u8();
            if (b == 0xFF) {
                uint8_t type = track.read_u8();
                uint32_t n = track.read_vlq();
                if (type == 0x51 && n == 3) {
                    tempo_changes[tick] = track.read_be(3);
                } else {
                    track.skip(n);
                }
                // The tick of the end-of-track event is already added, so silence written before
                // it counts towards the song's length.
                ended = type == 0x2F;
                continue;
            }
            if (b == 0xF0 || b == 0xF7) {
                track.skip(track.read_vlq());
                continue;
            }
            uint8_t first = 0;
            // A byte without the high bit is the first data byte of another event with the
            // previous status. In 90 3C 40, delta, 3C 00, the second event reuses 0x90 with key
            // 0x3C and velocity 0, which releases the note the first one opened.
            if (b & 0x80) {
                status = b;
                first = track.read_u8();
            } else if (status != 0) {
                first = b;  // running status
            } else {
                track.ok = false;
                break;
            }
            // The low four bits hold the channel from zero, so status 0x99 is a note-on for
            // channel 10.
            const int kind = status & 0xF0, channel = (status & 0x0F) + 1;
            // Program change and channel pressure carry one data byte. Reading a second would
            // swallow the next event's delta time.
            uint8_t second = (kind == 0xC0 || kind == 0xD0) ? 0 : track.read_u8();
            if (kind == 0x90 && second > 0) {
                ++sounding[{channel, first}];
                ++facts.notes;
                facts.channels_with_notes.insert(channel);
            } else if (kind == 0x80 || (kind == 0x90 && second == 0)) {
                int& open = sounding[{channel, first}];
                // The count never drops below zero, so a stray release cannot cancel out a later
                // note-on.
                if (open > 0) --open;
                else ++facts.unmatched_offs;
            }
        }
        if (!track.ok) {
            facts.failure = "track " + std::to_string(t) + " is cut off inside an event";
            return facts;
        }
        // A track that runs out of bytes without an end-of-track event still parses. It is just
        // not counted here, and the test finds it by comparing with track_count.
        if (ended) ++facts.tracks_ended;
        last_tick = std::max(last_tick, tick);
    }
    for (const auto& [key, open] : sounding) facts.hanging_notes += open;
    // Seconds to the last event, through every tempo change on the way.
    int64_t from = 0;
    uint32_t us_per_quarter = 500000;
    // The map is ordered by tick, so each pass adds the stretch before a change at the tempo in
    // force until then. With a division of 480 and 500000 microseconds per quarter, a change at
    // tick 960 adds 960 / 480 * 0.5 = 1 second.
    for (const auto& [at, us] : tempo_changes) {
        if (at >= last_tick) break;
        facts.seconds += double(at - from) / division * us_per_quarter / 1e6;
        from = at;
        us_per_quarter = us;
    }
    facts.seconds += double(last_tick - from) / division * us_per_quarter / 1e6;
    facts.parsed = true;
    return facts;
}

// ---- WAV files ------------------------------------------------------------------------------------

struct SampleFacts {
    bool parsed = false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> values;
};

// Walks the RIFF chunks until the first 16-bit data chunk that follows a format chunk. If none
// turns up, parsed stays false.
SampleFacts read_sample(const std::vector<uint8_t>& bytes) {
    SampleFacts facts;
    ByteReader in(bytes);
    char riff[4] = {}, wave[4] = {};
    uint32_t riff_size = 0;
    in.read_bytes(riff, 4);
    in.read_u32(riff_size);
    in.read_bytes(wave, 4);
    if (!in.ok() || std::string(riff, 4) != "RIFF" || std::string(wave, 4) != "WAVE") return facts;
    bool have_format = false;
    while (in.ok() && !in.at_end()) {
        char id[4] = {};
        uint32_t size = 0;
        in.read_bytes(id, 4);
        in.read_u32(size);
        if (!in.ok()) break;
        // The fields read below take exactly 16 bytes, so this minimum also keeps size - 16 from
        // wrapping.
        if (std::string(id, 4) == "fmt " && size >= 16) {
            uint16_t format = 0, channels = 0, align = 0, bits = 0;
            uint32_t rate = 0, byte_rate = 0;
            in.read_u16(format);
            in.read_u16(channels);
            in.read_u32(rate);
            in.read_u32(byte_rate);
            in.read_u16(align);
            in.read_u16(bits);
            in.skip(size - 16);
            facts.format = format;
            facts.channels = channels;
            facts.rate = static_cast<int>(rate);
            facts.bits = bits;
            have_format = true;
        } else if (std::string(id, 4) == "data" && have_format && facts.bits == 16) {
            // Checked before the resize, so a count that is refused never sizes the vector.
            if (!in.check_count(size / 2, 2, "sample values")) break;
            facts.values.resize(size / 2);
            for (int16_t& v : facts.values) in.read_i16(v);
            facts.parsed = in.ok();
            return facts;
        } else {
            // RIFF chunks are padded to an even length: one of 5 bytes takes up 6.
            in.skip(size + (size & 1));
        }
    }
    return facts;
}

// ---- Loading through the mixer --------------------------------------------------------------------

class GameSoundFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No sound card needed: the dummy driver unless the environment names another.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // The mixer converts samples to the opened device's format as it loads them, so the device
        // must be open before any test runs.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        ASSERT_TRUE(game_file_exists(SOUND_FONT)) << "the General MIDI sound font is missing: " << SOUND_FONT;
        Mix_SetSoundFonts(SOUND_FONT);
    }
    static void TearDownTestSuite() {
        // Closed in the reverse order of opening, since the mixer sits on the SDL audio subsystem.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(GameSoundFiles, EverySongLoadsAsMidi) {
    for (const char* name : song_file_names) {
        SCOPED_TRACE(name);
        Mix_Music* music = Mix_LoadMUS(sound_file(name, ".mid").c_str());
        // Stops at the first song that fails, so null never reaches the calls below. The trace
        // names the file.
        ASSERT_NE(music, nullptr) << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MID);
        Mix_FreeMusic(music);
    }
}

TEST_F(GameSoundFiles, EverySampleLoads) {
    for (const char* name : sample_file_names) {
        SCOPED_TRACE(name);
        Mix_Chunk* chunk = Mix_LoadWAV(sound_file(name, ".wav").c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        EXPECT_GT(chunk->alen, 0u);
        Mix_FreeChunk(chunk);
    }
}

// ---- What the songs hold ------------------------------------------------------------------------

struct SongExpectation {
    SONG song;
    double min_seconds, max_seconds;
    // Compared for equality, so false means that channel 10 must hold no notes at all.
    bool drums;  // notes on channel 10
};

// Every song runs one to three minutes; the combat song must outlast a hunt's 15-second hold.
const SongExpectation SONG_EXPECTATIONS[] = {
    {SONG_TITLE, 60, 180, false},
    {SONG_WILDERNESS, 60, 180, false},
    {SONG_COMBAT, 60, 180, true},
    {SONG_EDIT, 60, 180, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SongExpectation. It makes failures show the song's name instead of raw bytes.
void PrintTo(const SongExpectation& e, std::ostream* os) { *os << song_file_names[e.song]; }

class SongContent : public ::testing::TestWithParam<SongExpectation> {};

TEST_P(SongContent, IsAWholeSongOfTheRightLength) {
    const SongExpectation& e = GetParam();
    const char* name = song_file_names[e.song];
    SongFacts facts = read_song(read_sound_file(sound_file(name, ".mid")));
    ASSERT_TRUE(facts.parsed) << name << ": " << facts.failure;
    EXPECT_EQ(facts.format, 1);
    EXPECT_EQ(facts.tracks_ended, facts.track_count) << "every track closes with an end-of-track";
    EXPECT_GE(facts.seconds, e.min_seconds);
    EXPECT_LE(facts.seconds, e.max_seconds);
    EXPECT_GE(facts.channels_with_notes.size(), 3u) << "a song is several instruments";
    EXPECT_EQ(facts.channels_with_notes.count(10) > 0, e.drums) << "percussion on channel 10";
    EXPECT_GT(facts.notes, 100);
    EXPECT_EQ(facts.hanging_notes, 0) << "a note left sounding would drone on after the song";
    EXPECT_EQ(facts.unmatched_offs, 0);
}

INSTANTIATE_TEST_SUITE_P(Songs, SongContent, ::testing::ValuesIn(SONG_EXPECTATIONS),
                         [](const ::testing::TestParamInfo<SongExpectation>& info) {
                             // Becomes part of the test name, so song file names must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(song_file_names[info.param.song]);
                         });

// ---- What the samples hold ----------------------------------------------------------------------

TEST(SampleContent, ShortCleanAndBelowFullScale) {
    for (const char* name : sample_file_names) {
        SCOPED_TRACE(name);
        SampleFacts s = read_sample(read_sound_file(sound_file(name, ".wav")));
        ASSERT_TRUE(s.parsed);
        EXPECT_EQ(s.format, 1) << "PCM";
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.bits, 16);
        EXPECT_TRUE(s.rate == 22050 || s.rate == 44100) << s.rate;
        // These two are fatal because the code below divides by the rate and takes the first and
        // last value.
        ASSERT_GT(s.rate, 0);
        ASSERT_FALSE(s.values.empty());

        // For a mono file one value is one frame: 11025 values at 22050 Hz last 0.5 seconds.
        const double seconds = double(s.values.size()) / s.rate;
        EXPECT_LT(seconds, 2.0);
        EXPECT_GT(seconds, 0.03);

        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : s.values) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LT(peak, 32000) << "a peak at full scale is clipping";
        EXPECT_GT(peak, 8000) << "too faint to hear over the music";

        // A sample that starts or stops away from zero clicks.
        EXPECT_LT(std::abs(int(s.values.front())), 100);
        EXPECT_LT(std::abs(int(s.values.back())), 100);
    }
}

TEST(SampleContent, NoTwoSamplesAreTheSame) {
    std::map<std::vector<uint8_t>, std::string> seen;
    for (const char* name : sample_file_names) {
        std::vector<uint8_t> bytes = read_sound_file(sound_file(name, ".wav"));
        // On a duplicate, emplace keeps the old entry and returns it, so the message can name the
        // earlier file. The key is the whole file, header included.
        auto [at, inserted] = seen.emplace(bytes, name);
        EXPECT_TRUE(inserted) << name << " is the same file as " << at->second;
    }
}

}  // namespace
