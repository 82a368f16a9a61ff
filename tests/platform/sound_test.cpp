// Songs and samples on SDL's dummy audio driver: the hold rule, song switches and volumes,
// overlapping samples, missing files, and silence when sound is off.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/sound.h"

namespace fs = std::filesystem;

namespace {

void put_u32(std::vector<uint8_t>& b, uint32_t v, bool big_endian = false) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (big_endian ? 24 - 8 * i : 8 * i)));
}
void put_u16(std::vector<uint8_t>& b, uint16_t v, bool big_endian = false) {
    b.push_back(static_cast<uint8_t>(big_endian ? v >> 8 : v));
    b.push_back(static_cast<uint8_t>(big_endian ? v : v >> 8));
}

void write_bytes(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Two seconds of quiet 16-bit mono sound: long enough to still be playing when checked.
void write_wav(const fs::path& p) {
    const uint32_t rate = 22050, samples = rate * 2;
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    put_u32(b, 36 + samples * 2);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    put_u32(b, 16);
    put_u16(b, 1);
    put_u16(b, 1);
    put_u32(b, rate);
    put_u32(b, rate * 2);
    put_u16(b, 2);
    put_u16(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    put_u32(b, samples * 2);
    b.resize(b.size() + samples * 2, 0);
    write_bytes(p, b);
}

// One note held for eight beats.
void write_midi(const fs::path& p) {
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd'};
    put_u32(b, 6, true);
    put_u16(b, 0, true);
    put_u16(b, 1, true);
    put_u16(b, 96, true);
    const std::vector<uint8_t> track = {0x00, 0x90, 60, 64, 0x86, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    for (char c : std::string("MTrk")) b.push_back(static_cast<uint8_t>(c));
    put_u32(b, static_cast<uint32_t>(track.size()), true);
    b.insert(b.end(), track.begin(), track.end());
    write_bytes(p, b);
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        saved_root = game_root();
        root = fs::temp_directory_path() / ("vessmark_sound_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "sound");
        set_game_root(root.string());
        sound_enabled = 1;
        current_song = -1;
        set_virtual_clock(1000);
        clear_traced_lines();
    }
    void TearDown() override {
        sound_enabled = 1;
        stop_sound();
        set_game_root(saved_root);
        use_real_clock();
        fs::remove_all(root);
    }
    void write_song_files() {
        for (const char* name : song_file_names) write_midi(root / "sound" / (std::string(name) + ".mid"));
        for (const char* name : sample_file_names) write_wav(root / "sound" / (std::string(name) + ".wav"));
    }
    static bool traced(const std::string& line) {
        for (const std::string& l : traced_lines())
            if (l == line) return true;
        return false;
    }
    static int count_traced(const std::string& line) {
        int n = 0;
        for (const std::string& l : traced_lines()) n += l == line;
        return n;
    }
    std::string saved_root;
    fs::path root;
};

TEST_F(Sound, OffMeansNoCallAtAll) {
    sound_enabled = 0;
    write_song_files();
    start_sound();
    play_song(SONG_TITLE);
    play_song_for(SONG_COMBAT, 15000);
    play_sound(SOUND_BUTTON);
    stop_songs();
    stop_sound();
    EXPECT_TRUE(traced_lines().empty());
    EXPECT_EQ(current_song, -1);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(Sound, HeldCombatSongKeepsPlayingUntilTheHoldHasPassed) {
    write_song_files();
    start_sound();
    play_song(SONG_WILDERNESS);
    EXPECT_EQ(current_song, SONG_WILDERNESS);
    play_song_for(SONG_COMBAT, 15000);  // the hold starts at 1000
    EXPECT_EQ(current_song, SONG_COMBAT);
    // Each step: the clock, the song asked for on that pass, the song that then plays.
    const struct {
        uint32_t now;
        int32_t renew;  // a new hold of the combat song at this time, -1 none
        int32_t expected;
    } steps[] = {
        {2000, -1, SONG_COMBAT},
        {16000, -1, SONG_COMBAT},     // the end of the hold still counts
        {16000, 15000, SONG_COMBAT},  // renewed: now held until 31000
        {31000, -1, SONG_COMBAT},
        {31001, -1, SONG_WILDERNESS},
        {40000, -1, SONG_WILDERNESS},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.now);
        set_virtual_clock(s.now);
        if (s.renew >= 0) play_song_for(SONG_COMBAT, s.renew);
        play_song(SONG_WILDERNESS);
        EXPECT_EQ(current_song, s.expected);
    }
    EXPECT_EQ(count_traced("sound song 2"), 1);
}

TEST_F(Sound, HoldEndsAcrossTheCounterWrap) {
    start_sound();
    set_virtual_clock(0xFFFFF000u);
    play_song_for(SONG_COMBAT, 15000);
    set_virtual_clock(0xFFFFF000u + 10000u);  // wrapped past zero, still held
    play_song(SONG_WILDERNESS);
    EXPECT_EQ(current_song, SONG_COMBAT);
    set_virtual_clock(0xFFFFF000u + 15001u);
    play_song(SONG_WILDERNESS);
    EXPECT_EQ(current_song, SONG_WILDERNESS);
}

TEST_F(Sound, ModeSongsSwitchWithTheirVolumes) {
    write_song_files();
    start_sound();
    ASSERT_FALSE(traced("sound no song title")) << "the generated song did not load";
    play_song(SONG_TITLE);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    // The Hall of Blood asks for the title song again on every pass: it is not restarted.
    clear_traced_lines();
    play_song(SONG_TITLE);
    play_song(SONG_TITLE);
    EXPECT_FALSE(traced("sound song 0 volume 64"));
    play_song(SONG_EDIT);
    EXPECT_EQ(current_song, SONG_EDIT);
    EXPECT_TRUE(traced("sound song 3 volume 128"));
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
    EXPECT_TRUE(Mix_PlayingMusic());
    // A held song starts at the volume that was set before.
    play_song(SONG_TITLE);
    play_song_for(SONG_COMBAT, 100);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    stop_songs();
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(current_song, SONG_COMBAT);
}

TEST_F(Sound, SamplesOverlap) {
    write_song_files();
    start_sound();
    play_sound(SOUND_BUTTON);
    play_sound(SOUND_BUTTON);
    play_sound(SOUND_DIE3);
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_EQ(count_traced("sound play_sound 13"), 2);
}

TEST_F(Sound, MissingFilesPlayNothing) {
    start_sound();
    EXPECT_TRUE(traced("sound no song title"));
    EXPECT_TRUE(traced("sound no sample title_scratch"));
    play_song(SONG_TITLE);
    EXPECT_EQ(current_song, SONG_TITLE);
    EXPECT_FALSE(Mix_PlayingMusic());
    play_sound(SOUND_DIE1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Indices outside the tables are ignored.
    clear_traced_lines();
    play_sound(-1);
    play_sound(SOUND_SAMPLE_COUNT);
    play_song(SONG_COUNT);
    play_song_for(-1, 100);
    EXPECT_TRUE(traced_lines().empty());
    EXPECT_EQ(current_song, SONG_TITLE);
}

TEST_F(Sound, StopClosesTheMixerAndMayBeRepeated) {
    write_song_files();
    start_sound();
    play_song(SONG_TITLE);
    stop_sound();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    stop_sound();
    // Started again, everything is back.
    start_sound();
    play_sound(SOUND_BUTTON);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace
