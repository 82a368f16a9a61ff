// The songs' synthesiser: one FluidSynth synthesiser holding the soundfont, loaded once for all
// songs, that plays one song (its MIDI bytes) at a time as the mixer's music. Starting a song
// only parses its few kilobytes, well within a step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Makes the synthesiser at the open mixer's rate, loads the soundfont into it and hooks it into
// the mixer's music. False, holding nothing, when either cannot be had: songs then play nothing.
bool open_song_synth(const std::string& soundfont);
// Unhooks and frees the synthesiser; before the mixer closes.
void close_song_synth();
bool song_synth_open();

// A song file the player can take: a standard MIDI file header at least.
bool is_song_file(const std::vector<uint8_t>& bytes);
// Plays a song once from its start on a reset synthesiser, at the mixer's music volume (read as
// it plays, so a later change applies at once). False without a synthesiser or a song file.
bool start_synth_song(const std::vector<uint8_t>& midi);
// Silences the song at once.
void stop_synth_song();
// True from a start until the song has ended or was stopped.
bool synth_song_playing();

// Renders the playing song into `stream` (the mixer's format, silent on entry); the mixer's
// music hook, exposed for tests.
void render_song(void* unused, uint8_t* stream, int bytes);
