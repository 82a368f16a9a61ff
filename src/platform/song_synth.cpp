#include "platform/song_synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The synthesiser renders stereo 16-bit blocks of this many frames; a converter takes them to
// the device's format.
constexpr int RENDER_FRAMES = 1024;
// Full music volume (128 on the mixer's scale) is a synthesiser gain of 1.2, the loudness the
// songs were balanced at against the samples.
constexpr float GAIN_AT_FULL_VOLUME = 1.2f;

struct SongSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    SDL_AudioStream* converter = nullptr;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int applied_volume = -1;
};

// The audio thread renders while the game starts and stops songs.
std::mutex synth_mutex;
SongSynth state;

// FluidSynth may load the soundfont's samples and render its voices on OpenMP worker threads,
// which spin while they wait for more work: one song's few voices render as fast on the calling
// thread alone, and the samples load faster. The setting holds per thread, so both the loading
// and the audio thread make it. The OpenMP runtime is there only when FluidSynth brought it.
void use_one_openmp_thread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

void free_synth(SongSynth& s) {
    if (s.player) {
        fluid_player_stop(s.player);
        delete_fluid_player(s.player);
    }
    if (s.synth) delete_fluid_synth(s.synth);
    if (s.settings) delete_fluid_settings(s.settings);
    if (s.converter) SDL_FreeAudioStream(s.converter);
    s = SongSynth{};
}

void drop_player() {
    if (!state.player) return;
    fluid_player_stop(state.player);
    delete_fluid_player(state.player);
    state.player = nullptr;
}

}  // namespace

bool open_song_synth(const std::string& soundfont) {
    close_song_synth();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return false;
    SongSynth s;
    s.format = format;
    s.settings = new_fluid_settings();
    if (s.settings) {
        fluid_settings_setnum(s.settings, "synth.sample-rate", static_cast<double>(rate));
        // No mixing threads of its own: one song renders well within the audio callback.
        fluid_settings_setint(s.settings, "synth.cpu-cores", 1);
        s.synth = new_fluid_synth(s.settings);
    }
    use_one_openmp_thread();
    if (!s.synth || fluid_synth_sfload(s.synth, soundfont.c_str(), 1) == FLUID_FAILED) {
        free_synth(s);
        return false;
    }
    s.converter = SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, format, static_cast<Uint8>(channels), rate);
    if (!s.converter) {
        free_synth(s);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(synth_mutex);
        state = s;
    }
    Mix_HookMusic(render_song, nullptr);
    return true;
}

void close_song_synth() {
    if (!song_synth_open()) return;
    // Unhooked under the mixer's lock: no render is running once this returns.
    Mix_HookMusic(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(synth_mutex);
    free_synth(state);
}

bool song_synth_open() {
    std::lock_guard<std::mutex> lock(synth_mutex);
    return state.synth != nullptr;
}

bool is_song_file(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 14 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}

bool start_synth_song(const std::vector<uint8_t>& midi) {
    std::lock_guard<std::mutex> lock(synth_mutex);
    if (!state.synth || !is_song_file(midi)) return false;
    drop_player();
    // Each song starts on a fresh synthesiser state: no voice or controller of the last one.
    fluid_synth_system_reset(state.synth);
    SDL_AudioStreamClear(state.converter);
    fluid_player_t* player = new_fluid_player(state.synth);
    if (!player) return false;
    if (fluid_player_add_mem(player, midi.data(), midi.size()) != FLUID_OK || fluid_player_set_loop(player, 1) != FLUID_OK ||
        fluid_player_play(player) != FLUID_OK) {
        delete_fluid_player(player);
        return false;
    }
    state.player = player;
    return true;
}

void stop_synth_song() {
    std::lock_guard<std::mutex> lock(synth_mutex);
    if (!state.synth) return;
    drop_player();
    fluid_synth_all_sounds_off(state.synth, -1);
    SDL_AudioStreamClear(state.converter);
}

bool synth_song_playing() {
    std::lock_guard<std::mutex> lock(synth_mutex);
    return state.player && fluid_player_get_status(state.player) == FLUID_PLAYER_PLAYING;
}

void render_song(void*, uint8_t* stream, int bytes) {
    static thread_local bool one_thread_set = false;
    if (!one_thread_set) {
        use_one_openmp_thread();
        one_thread_set = true;
    }
    std::lock_guard<std::mutex> lock(synth_mutex);
    if (!state.player) return;
    const int volume = Mix_VolumeMusic(-1);
    if (volume != state.applied_volume) {
        fluid_synth_set_gain(state.synth, static_cast<float>(volume) * GAIN_AT_FULL_VOLUME / MIX_MAX_VOLUME);
        state.applied_volume = volume;
    }
    // A song that has ended stops at once, tails and all.
    int16_t block[RENDER_FRAMES * 2];
    while (SDL_AudioStreamAvailable(state.converter) < bytes &&
           fluid_player_get_status(state.player) == FLUID_PLAYER_PLAYING) {
        if (fluid_synth_write_s16(state.synth, RENDER_FRAMES, block, 0, 2, block, 1, 2) != FLUID_OK) break;
        if (SDL_AudioStreamPut(state.converter, block, static_cast<int>(sizeof block)) != 0) break;
    }
    uint8_t piece[4096];
    while (bytes > 0) {
        const int got = SDL_AudioStreamGet(state.converter, piece, std::min(bytes, static_cast<int>(sizeof piece)));
        if (got <= 0) break;
        SDL_MixAudioFormat(stream, piece, state.format, static_cast<Uint32>(got), SDL_MIX_MAXVOLUME);
        stream += got;
        bytes -= got;
    }
}
