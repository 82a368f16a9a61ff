#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/song_synth.h"

const char* const song_file_names[SONG_COUNT] = {"title", "wilderness", "combat", "edit"};
const char* const sample_file_names[SOUND_SAMPLE_COUNT] = {
    "die1", "die2", "die3", "die4", "die5", "die6", "miss1", "parry1",
    "hitbludge1", "hitslash1", "hitgore1", "title_remove", "title_place", "button", "title_cut", "title_scratch"};
uint8_t sound_enabled = 1;
int32_t current_song = -1;

namespace {

// The songs' master volumes were set on a scale of 256; the mixer's scale is 128.
constexpr int SONG_VOLUME[SONG_COUNT] = {64, 128, 128, 128};
constexpr int SAMPLE_CHANNELS = 32;
constexpr const char* SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Far above any of the songs (a few kilobytes each).
constexpr size_t SONG_FILE_LIMIT = 1u << 20;

// The songs' MIDI bytes; empty for a song whose file is missing or not a song.
std::vector<uint8_t> songs[SONG_COUNT];
Mix_Chunk* samples[SOUND_SAMPLE_COUNT] = {};
bool audio_started = false;  // the audio part of SDL was started by start_sound
bool audio_open = false;     // the mixer has a device

int32_t hold_ms = -1;
uint32_t hold_start = 0;

// The soundfont loads on its own thread while the title is built, since no song plays before
// the first title pass. The thread touches only the synthesiser; the result is read after it
// has been joined.
SDL_Thread* synth_loader = nullptr;
bool synth_loaded = false;

void trace_call(const std::string& call) { host_trace("sound " + call); }

int load_song_synth(void*) {
    synth_loaded = game_file_exists(SOUNDFONT) && open_song_synth(SOUNDFONT);
    return 0;
}

void finish_song_synth_load() {
    if (!synth_loader) return;
    SDL_WaitThread(synth_loader, nullptr);
    synth_loader = nullptr;
    if (!synth_loaded) trace_call(std::string("no song synthesiser: ") + SOUNDFONT);
}

// Every change of song stops the last one here first, which waits for the synthesiser: a song
// is never asked of one that is still loading.
void halt_music() {
    finish_song_synth_load();
    stop_synth_song();
}

void start_music(int32_t song) {
    if (!songs[song].empty()) start_synth_song(songs[song]);
}

}  // namespace

void start_sound() {
    if (!sound_enabled) return;
    trace_call("start_sound");
    current_song = -1;
    hold_ms = -1;
    if (audio_open) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        trace_call("no audio: " + std::string(SDL_GetError()));
        return;
    }
    audio_started = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // No device: the game goes on silently.
        trace_call("no audio: " + std::string(Mix_GetError()));
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_started = false;
        return;
    }
    audio_open = true;
    Mix_AllocateChannels(SAMPLE_CHANNELS);
    // One synthesiser with the soundfont loaded once plays every song.
    synth_loaded = false;
    synth_loader = SDL_CreateThread(load_song_synth, "song synth", nullptr);
    if (!synth_loader) {
        load_song_synth(nullptr);
        if (!synth_loaded) trace_call(std::string("no song synthesiser: ") + SOUNDFONT);
    }
    for (int i = 0; i < SONG_COUNT; ++i) {
        std::vector<uint8_t>& bytes = songs[i];
        if (!read_whole_file(game_path("sound", std::string(song_file_names[i]) + ".mid"), bytes, SONG_FILE_LIMIT) ||
            !is_song_file(bytes)) {
            bytes.clear();
            trace_call(std::string("no song ") + song_file_names[i]);
        }
    }
    for (int i = 0; i < SOUND_SAMPLE_COUNT; ++i) {
        samples[i] = Mix_LoadWAV(game_path("sound", std::string(sample_file_names[i]) + ".wav").c_str());
        if (!samples[i]) trace_call(std::string("no sample ") + sample_file_names[i]);
    }
}

void stop_sound() {
    if (!sound_enabled && !audio_started) return;
    trace_call("stop_sound");
    if (audio_open) {
        finish_song_synth_load();
        close_song_synth();
        Mix_HaltChannel(-1);
        for (std::vector<uint8_t>& song : songs) std::vector<uint8_t>().swap(song);
        for (Mix_Chunk*& sample : samples) {
            if (sample) Mix_FreeChunk(sample);
            sample = nullptr;
        }
        Mix_CloseAudio();
        audio_open = false;
    }
    if (audio_started) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_started = false;
    }
    current_song = -1;
    hold_ms = -1;
}

void play_song(int32_t song) {
    if (!sound_enabled || song < 0 || song >= SONG_COUNT) return;
    // The loop asks for its mode's song on every pass; only requests that can change it are traced.
    if (song == current_song) return;
    trace_call("play_song " + std::to_string(song));
    // A held song plays on until its hold has passed; the difference is taken modulo 2^32 so the
    // hold also ends across a wrap of the counter.
    if (hold_ms >= 0 && GetTickCount() - hold_start <= static_cast<uint32_t>(hold_ms)) return;
    hold_ms = -1;
    current_song = song;
    trace_call("song " + std::to_string(song) + " volume " + std::to_string(SONG_VOLUME[song]));
    if (!audio_open) return;
    halt_music();
    Mix_VolumeMusic(SONG_VOLUME[song]);
    start_music(song);
}

void play_song_for(int32_t song, int32_t hold) {
    if (!sound_enabled || song < 0 || song >= SONG_COUNT) return;
    trace_call("play_song_for " + std::to_string(song) + " " + std::to_string(hold));
    if (song != current_song) {
        current_song = song;
        trace_call("song " + std::to_string(song));
        if (audio_open) {
            halt_music();
            start_music(song);
        }
    }
    hold_ms = hold < 0 ? -1 : hold;
    hold_start = GetTickCount();
}

void stop_songs() {
    if (!sound_enabled) return;
    trace_call("stop_songs");
    if (audio_open) halt_music();
}

void play_sound(int32_t sample) {
    if (!sound_enabled || sample < 0 || sample >= SOUND_SAMPLE_COUNT) return;
    trace_call("play_sound " + std::to_string(sample));
    // Any free channel: the same sample may overlap itself.
    if (audio_open && samples[sample]) Mix_PlayChannel(-1, samples[sample], 0);
}
