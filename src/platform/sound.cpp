// Stand-ins until the sound code lands.
#include "platform/sound.h"

const char* const song_file_names[SONG_COUNT] = {"title", "wilderness", "combat", "edit"};
const char* const sample_file_names[SOUND_SAMPLE_COUNT] = {
    "die1", "die2", "die3", "die4", "die5", "die6", "miss1", "parry1",
    "hitbludge1", "hitslash1", "hitgore1", "title_remove", "title_place", "button", "title_cut", "title_scratch"};
uint8_t sound_enabled = 1;
int32_t current_song = -1;

void start_sound() {}
void stop_sound() {}
void play_song(int32_t) {}
void play_song_for(int32_t, int32_t) {}
void stop_songs() {}
void play_sound(int32_t) {}
