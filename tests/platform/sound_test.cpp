// Songs and samples on SDL's dummy audio driver: the hold rule, song switches and volumes, the
// one song synthesiser (ready before a song plays, audible, no worker threads), overlapping
// samples, missing or broken files, and silence when sound is off.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/song_synth.h"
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

int count_threads() {
    int n = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* e = readdir(tasks)) n += e->d_name[0] != '.';
        closedir(tasks);
    }
    return n;
}

// The loudest sample of `blocks` mixer buffers rendered from the playing song, with the mixer's
// own calls unhooked so that this test gets every frame.
int loudest_rendered_sample(int blocks) {
    Mix_HookMusic(nullptr, nullptr);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    std::vector<int16_t> buffer(static_cast<size_t>(1024 * channels));
    int loudest = 0;
    for (int i = 0; i < blocks; ++i) {
        std::fill(buffer.begin(), buffer.end(), int16_t{0});
        render_song(nullptr, reinterpret_cast<uint8_t*>(buffer.data()), static_cast<int>(buffer.size() * sizeof(int16_t)));
        for (int16_t v : buffer) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    return loudest;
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
    void write_songs_only() {
        for (const char* name : song_file_names) write_midi(root / "sound" / (std::string(name) + ".mid"));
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
    EXPECT_TRUE(synth_song_playing());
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
    EXPECT_TRUE(synth_song_playing());
    // A held song starts at the volume that was set before.
    play_song(SONG_TITLE);
    play_song_for(SONG_COMBAT, 100);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    stop_songs();
    EXPECT_FALSE(synth_song_playing());
    EXPECT_EQ(current_song, SONG_COMBAT);
}

// The soundfont may still be loading when start_sound returns; the first song asked for waits
// for it and plays at once.
TEST_F(Sound, SongIsReadyWhenFirstAskedFor) {
    // Without samples to read, start_sound returns long before the soundfont has loaded.
    write_songs_only();
    start_sound();
    play_song(SONG_TITLE);
    EXPECT_TRUE(song_synth_open());
    EXPECT_TRUE(synth_song_playing());
    EXPECT_FALSE(traced("sound no song synthesiser: /usr/share/sounds/sf2/TimGM6mb.sf2"));
}

// Every song sounds through the one synthesiser, louder at the full volume of the play songs
// than at the title's half, and a stop silences it at once.
TEST_F(Sound, SongsSoundAtTheirVolumesAndStopAtOnce) {
    write_song_files();
    start_sound();
    play_song(SONG_TITLE);
    const int title = loudest_rendered_sample(8);
    play_song(SONG_WILDERNESS);
    const int wilderness = loudest_rendered_sample(8);
    EXPECT_GT(title, 0);
    EXPECT_GT(wilderness, title * 3 / 2);
    play_song_for(SONG_COMBAT, 1000);
    EXPECT_GT(loudest_rendered_sample(8), title * 3 / 2);  // the volume it found
    stop_songs();
    EXPECT_EQ(loudest_rendered_sample(2), 0);
    play_song(SONG_EDIT);  // held: nothing starts
    EXPECT_EQ(loudest_rendered_sample(2), 0);
}

// The synthesiser's OpenMP workers would spin while they wait for work: loading the soundfont
// takes no more than its own thread, and playing leaves no threads beyond the mixer's.
TEST_F(Sound, SynthesiserSpinsNoWorkerThreads) {
    write_songs_only();
    const int threads_before = count_threads();
    timespec cpu_start, cpu_end, wall_start, wall_end;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_start);
    clock_gettime(CLOCK_MONOTONIC, &wall_start);
    start_sound();
    play_song(SONG_COMBAT);  // waits for the soundfont
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_end);
    clock_gettime(CLOCK_MONOTONIC, &wall_end);
    auto seconds = [](const timespec& from, const timespec& to) {
        return static_cast<double>(to.tv_sec - from.tv_sec) + static_cast<double>(to.tv_nsec - from.tv_nsec) * 1e-9;
    };
    // The loading thread's time, and a little of this one's.
    EXPECT_LT(seconds(cpu_start, cpu_end), 2.0 * seconds(wall_start, wall_end));
    SDL_Delay(200);  // the mixer renders on its audio thread meanwhile
    EXPECT_TRUE(synth_song_playing());
    EXPECT_LE(count_threads(), threads_before + 1);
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
    EXPECT_FALSE(synth_song_playing());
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

TEST_F(Sound, BrokenSongFilesAreLeftEmpty) {
    write_song_files();
    const struct {
        const char* song;
        std::vector<uint8_t> bytes;
    } broken[] = {
        {"title", {}},
        {"wilderness", {'M', 'T', 'h', 'd', 0, 0, 0, 6}},  // cut off in its header
        {"combat", std::vector<uint8_t>(64, 0x90)},
    };
    for (const auto& b : broken) write_bytes(root / "sound" / (std::string(b.song) + ".mid"), b.bytes);
    start_sound();
    for (const auto& b : broken) EXPECT_TRUE(traced(std::string("sound no song ") + b.song)) << b.song;
    EXPECT_FALSE(traced("sound no song edit"));
    for (int32_t song : {SONG_TITLE, SONG_WILDERNESS, SONG_COMBAT}) {
        play_song(song);
        EXPECT_EQ(current_song, song);
        EXPECT_FALSE(synth_song_playing()) << song;
    }
    play_song(SONG_EDIT);
    EXPECT_TRUE(synth_song_playing());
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
