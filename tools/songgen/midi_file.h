// Standard MIDI files as the song generator writes them: timed channel and meta events per
// track, laid out as format 1 (track 0 carries the tempo map, then one track per part).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t MIDI_TICKS_PER_QUARTER = 480;

// At one tick, note-offs go first (a repeated note is released before it strikes again), then
// settings, then note-ons.
enum MIDI_EVENT_ORDER : int32_t { ORDER_NOTE_OFF = 0, ORDER_SETTING = 1, ORDER_NOTE_ON = 2 };

struct MidiEvent {
    int64_t tick = 0;
    int32_t order = ORDER_SETTING;
    int32_t sequence = 0;        // keeps events of equal tick and order in the order they were made
    std::vector<uint8_t> bytes;  // status byte and data, or 0xFF, type and payload for a meta event
};

struct MidiTrack {
    std::string name;
    std::vector<MidiEvent> events;
};

void add_note_on(MidiTrack& track, int64_t tick, int32_t channel, int32_t pitch, int32_t velocity);
void add_note_off(MidiTrack& track, int64_t tick, int32_t channel, int32_t pitch);
void add_controller(MidiTrack& track, int64_t tick, int32_t channel, int32_t controller, int32_t value);
void add_program(MidiTrack& track, int64_t tick, int32_t channel, int32_t program);
// Quarter notes per minute, stored as microseconds per quarter.
void add_tempo(MidiTrack& track, int64_t tick, double bpm);
void add_time_signature(MidiTrack& track, int64_t tick, int32_t beats, int32_t beat_unit);

// The whole file: header, then each track with its name first and an end-of-track at end_tick
// (so every track, and the song, ends at the same moment, which matters for songs that loop).
std::vector<uint8_t> write_midi_file(std::vector<MidiTrack>& tracks, int64_t end_tick);
