/*
 * Builds a Standard MIDI file in memory. The add_ functions encode one message each as raw bytes
 * and append it to a track with its absolute tick, in whatever order the caller makes them.
 * write_midi_file then sorts each track, turns absolute ticks into the gaps between events that
 * the format stores, and returns the header and track chunks as one byte vector. Nothing is
 * written to disk here.
 */
#include "midi_file.h"

#include <algorithm>
#include <cmath>

namespace {

// The sequence is the track's event count before the append, so it rises with each call and
// settles ties in the later sort.
void add_event(MidiTrack& track, int64_t tick, int32_t order, std::vector<uint8_t> bytes) {
    MidiEvent e;
    e.tick = tick;
    e.order = order;
    e.sequence = static_cast<int32_t>(track.events.size());
    e.bytes = std::move(bytes);
    track.events.push_back(std::move(e));
}

// MIDI data bytes must keep the high bit clear; a value above 127 would be read as a status byte.
uint8_t data_byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }

void put_u32_be(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void put_u16_be(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Variable-length quantity: seven bits a byte, most significant first, high bit set on all
// but the last byte.
void put_vlq(std::vector<uint8_t>& out, uint32_t v) {
    // Five groups of seven bits cover all 32 bits. They are collected lowest first and sent in
    // reverse: 480 becomes 0x83 0x60, and 0 still gives one byte.
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 5);
    while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

std::vector<uint8_t> make_text_meta(uint8_t type, const std::string& text) {
    std::vector<uint8_t> bytes = {0xFF, type};
    put_vlq(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

}  // namespace

void add_note_on(MidiTrack& track, int64_t tick, int32_t channel, int32_t pitch, int32_t velocity) {
    // Velocity is raised to at least 1 because a note-on with velocity 0 means note-off.
    add_event(track, tick, ORDER_NOTE_ON,
              {static_cast<uint8_t>(0x90 | (channel & 15)), data_byte(pitch), data_byte(std::max(1, velocity))});
}

void add_note_off(MidiTrack& track, int64_t tick, int32_t channel, int32_t pitch) {
    add_event(track, tick, ORDER_NOTE_OFF, {static_cast<uint8_t>(0x80 | (channel & 15)), data_byte(pitch), 64});
}

void add_controller(MidiTrack& track, int64_t tick, int32_t channel, int32_t controller, int32_t value) {
    add_event(track, tick, ORDER_SETTING,
              {static_cast<uint8_t>(0xB0 | (channel & 15)), data_byte(controller), data_byte(value)});
}

void add_program(MidiTrack& track, int64_t tick, int32_t channel, int32_t program) {
    add_event(track, tick, ORDER_SETTING, {static_cast<uint8_t>(0xC0 | (channel & 15)), data_byte(program)});
}

void add_tempo(MidiTrack& track, int64_t tick, double bpm) {
    uint32_t us = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
    // The payload has three bytes, so the value must fit 24 bits; 120 bpm gives 500000.
    us = std::clamp<uint32_t>(us, 1, 0xFFFFFF);
    add_event(track, tick, ORDER_SETTING,
              {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
}

void add_time_signature(MidiTrack& track, int64_t tick, int32_t beats, int32_t beat_unit) {
    // The metre's lower number is stored as a power of two: 8 becomes 3.
    uint8_t log2_unit = 0;
    while ((1 << log2_unit) < beat_unit && log2_unit < 7) ++log2_unit;
    // 24 clocks per metronome click, 8 thirty-seconds per quarter: the usual values.
    add_event(track, tick, ORDER_SETTING, {0xFF, 0x58, 0x04, static_cast<uint8_t>(beats), log2_unit, 24, 8});
}

std::vector<uint8_t> write_midi_file(std::vector<MidiTrack>& tracks, int64_t end_tick) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    put_u32_be(out, 6);
    put_u16_be(out, 1);  // format 1: simultaneous tracks
    put_u16_be(out, static_cast<uint32_t>(tracks.size()));
    put_u16_be(out, MIDI_TICKS_PER_QUARTER);

    for (MidiTrack& track : tracks) {
        // Sorting is needed because note-offs and ramps are added ahead of later notes. It
        // reorders the caller's tracks in place.
        std::stable_sort(track.events.begin(), track.events.end(), [](const MidiEvent& a, const MidiEvent& b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            if (a.order != b.order) return a.order < b.order;
            return a.sequence < b.sequence;
        });
        std::vector<uint8_t> body;
        put_vlq(body, 0);
        std::vector<uint8_t> name = make_text_meta(0x03, track.name);
        body.insert(body.end(), name.begin(), name.end());
        int64_t now = 0;
        for (const MidiEvent& e : track.events) {
            // After the sort only a negative tick can lie before now; it is moved up to 0 so the
            // unsigned gap can't wrap.
            int64_t at = std::max(e.tick, now);
            put_vlq(body, static_cast<uint32_t>(at - now));
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
            now = at;
        }
        // If events run past end_tick the gap is 0, and this track ends at its last event instead.
        put_vlq(body, static_cast<uint32_t>(std::max<int64_t>(0, end_tick - now)));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});

        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The chunk length precedes the data, which is why the body is built separately first.
        put_u32_be(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
