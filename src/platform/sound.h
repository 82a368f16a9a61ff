// Songs and sound samples: four MIDI songs, one playing at a time through the one song
// synthesiser (song_synth.h), and sixteen WAV samples from sound/, played through SDL_mixer. With
// sound_enabled 0 every operation does nothing; without an audio device the game runs silently.
// Every call is traced ("sound play_song 1").
#pragma once

#include <cstdint>

enum SONG : int32_t { SONG_TITLE = 0, SONG_WILDERNESS = 1, SONG_COMBAT = 2, SONG_EDIT = 3 };

enum SOUND_SAMPLE : int32_t {
    SOUND_DIE1 = 0, SOUND_DIE2, SOUND_DIE3, SOUND_DIE4, SOUND_DIE5, SOUND_DIE6,
    SOUND_MISS1, SOUND_PARRY1, SOUND_HITBLUDGE1, SOUND_HITSLASH1, SOUND_HITGORE1,
    SOUND_TITLE_REMOVE, SOUND_TITLE_PLACE, SOUND_BUTTON, SOUND_TITLE_CUT, SOUND_TITLE_SCRATCH
};

constexpr int SONG_COUNT = 4;
constexpr int SOUND_SAMPLE_COUNT = 16;
extern const char* const song_file_names[SONG_COUNT];           // "title", … (sound/<name>.mid)
extern const char* const sample_file_names[SOUND_SAMPLE_COUNT];  // "die1", … (sound/<name>.wav)

extern uint8_t sound_enabled;  // the music_and_sound setting
extern int32_t current_song;

// Opens the mixer, loads the soundfont once into the song synthesiser and reads the songs and
// samples; a missing file leaves its song or sample empty and playing it does nothing.
void start_sound();
// Stops and frees everything and closes the mixer.
void stop_sound();
// Makes `song` the current song unless it already is or a held song's hold has not passed.
void play_song(int32_t song);
// Starts `song` when it is not current (keeping the volume) and holds it for hold_ms from now.
void play_song_for(int32_t song, int32_t hold_ms);
void stop_songs();
// Plays a sample once on a free channel; copies overlap.
void play_sound(int32_t sample);
