// Songs and sound samples: four MIDI songs, one playing at a time, and sixteen WAV samples.
// With sound_enabled 0 every operation does nothing.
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

void start_sound();
void stop_sound();
void play_song(int32_t song);
void play_song_for(int32_t song, int32_t hold_ms);
void stop_songs();
void play_sound(int32_t sample);
