// songgen: turns one song source (data/sound/<name>.song) into a Standard MIDI file (format 1).
//
//   songgen <source.song> <out.mid> [--info]
//
// --info prints the tracks and the song's length.
//
// The song source
// ---------------
// Plain text, read line by line. '#' at the start of a word begins a comment that runs to the end
// of the line ("f#4" is a note, "# strings enter" is a comment).
//
// Header lines (the line's first word is the keyword):
//   title <text>        the song's name, stored as the name of the tempo track
//   tempo <bpm>         starting tempo in quarter notes per minute
//   time <n>/<d>        metre; the bar lines in the music are checked against it
//   define <name>       the lines that follow, up to the next header line, are a named phrase
//                       that any track can play with $name
//   track <name> <setting> <value> ...
//                       the lines that follow, up to the next header line, are one part's music.
//                       Settings: channel 1-16 (10 is percussion), instrument 1-128 (the General
//                       MIDI list, 1 = Acoustic Grand Piano; needed except on channel 10),
//                       volume, pan (64 = centre), reverb, chorus, expression (each 0-127).
//                       Tracks may share a channel when all their settings agree.
//
// Music is a sequence of words separated by spaces:
//   c4 f#3 bb2          a note: letter, then # or b (repeatable), then octave; c4 is middle C
//   kick snare hat      a percussion sound by name (DRUM_NAMES below); n38 is key 38
//   r                   a rest
//   :q                  a note, rest or chord may take a duration after a colon; without one it
//                       keeps the last duration used in this track (a quarter at first).
//                       w h q e s t are whole to thirty-second; a count before multiplies (2w),
//                       dots after lengthen (q. q..), 3 after makes a triplet (e3), + joins
//                       (h+e). Example: a3:q. b3:e c4:h
//   c4! c4!! c4?        louder by 12 velocity per !, softer by 12 per ?
//   [d3 f3 a3]:h!       a chord: its notes start together and the chord lasts its duration (and
//                       takes accents after it); a note inside with its own duration sounds that
//                       long instead
//   ( ... )x4           the enclosed music four times; groups nest
//   $name $name+5 $name-12
//                       a defined phrase, optionally transposed by semitones (percussion never
//                       is). The phrase starts with the caller's duration, velocity and other
//                       settings; the caller's own are restored after it, only the time moves on
//   |                   a bar line: the music since the start of the track (or of the phrase)
//                       must fill whole bars here, else the tool stops with an error
//   v=90                velocity of the notes that follow (1-127, 80 at first)
//   vary=6              every note's velocity varies at random by up to this much (0 at first)
//   gate=60             notes sound this percentage of their duration (95 at first)
//   transpose=-12       shifts the notes that follow (not percussion) by semitones
//   vol=100 expr=90 pan=40
//                       channel volume, expression or pan from this moment
//   expr=30>110:2w      a ramp from 30 to 110 over the duration, starting now; a ramp takes no
//                       time itself, the music goes on under it (also for vol and tempo)
//   tempo=60            a tempo change from this moment, in quarter notes per minute
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "midi_file.h"
#include "platform/game_files.h"
#include "platform/random.h"

namespace {

struct DrumName {
    const char* name;
    int32_t key;
};

// General MIDI percussion keys by the names the song sources use.
constexpr DrumName DRUM_NAMES[] = {
    {"kick2", 35},     {"kick", 36},       {"rim", 37},        {"snare", 38},     {"clap", 39},
    {"snare2", 40},    {"floortom", 41},   {"hat", 42},        {"floortom2", 43}, {"pedalhat", 44},
    {"lowtom", 45},    {"openhat", 46},    {"midtom", 47},     {"midtom2", 48},   {"crash", 49},
    {"hightom", 50},   {"ride", 51},       {"china", 52},      {"ridebell", 53},  {"tambourine", 54},
    {"splash", 55},    {"cowbell", 56},    {"crash2", 57},     {"ride2", 59},     {"bongo", 60},
    {"lowbongo", 61},  {"muteconga", 62},  {"conga", 63},      {"lowconga", 64},  {"timbale", 65},
    {"lowtimbale", 66}, {"shaker", 70},    {"woodblock", 76},  {"lowwoodblock", 77},
    {"triangle", 81},
};

constexpr int32_t MAX_PHRASE_DEPTH = 16;
constexpr int64_t MAX_PLAY_STEPS = 2000000;
constexpr int64_t MAX_SONG_TICKS = int64_t(MIDI_TICKS_PER_QUARTER) * 4 * 2000;

struct SourceWord {
    std::string text;
    int32_t line = 0;
};

struct Phrase {
    std::string name;
    int32_t line = 0;
    std::vector<SourceWord> words;
};

struct TrackSource {
    std::string name;
    int32_t line = 0;
    int32_t channel = -1;     // 1-16 as written
    int32_t instrument = -1;  // 1-128 as written
    int32_t volume = 100;
    int32_t pan = 64;
    int32_t reverb = 40;
    int32_t chorus = 0;
    int32_t expression = 127;
    std::vector<SourceWord> words;
};

struct SongSource {
    std::string title;
    double tempo = 120.0;
    int32_t beats = 4;
    int32_t beat_unit = 4;
    std::vector<Phrase> phrases;
    std::vector<TrackSource> tracks;
};

// The first failure, with its line, is what the author sees.
struct Failure {
    int32_t line = 0;
    std::string message;
    bool failed = false;
};

bool fail_at(Failure& f, int32_t line, std::string message) {
    if (!f.failed) {
        f.failed = true;
        f.line = line;
        f.message = std::move(message);
    }
    return false;
}

bool parse_int(std::string_view s, int32_t& out) {
    if (s.empty() || s.size() > 9) return false;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
        if (s.size() == 1) return false;
    }
    int32_t v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

bool parse_number(std::string_view s, double& out) {
    if (s.empty() || s.size() > 20) return false;
    std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Duration words: [count] letter dots [3], joined with '+'.
bool parse_duration(std::string_view s, int64_t& ticks) {
    ticks = 0;
    if (s.empty()) return false;
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t plus = s.find('+', pos);
        std::string_view part = s.substr(pos, plus == std::string_view::npos ? std::string_view::npos : plus - pos);
        size_t i = 0;
        int64_t count = 0;
        while (i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])) && count < 1000)
            count = count * 10 + (part[i++] - '0');
        if (i == 0) count = 1;
        if (count <= 0 || count >= 1000 || i >= part.size()) return false;
        int64_t base = 0;
        switch (part[i++]) {
            case 'w': base = MIDI_TICKS_PER_QUARTER * 4; break;
            case 'h': base = MIDI_TICKS_PER_QUARTER * 2; break;
            case 'q': base = MIDI_TICKS_PER_QUARTER; break;
            case 'e': base = MIDI_TICKS_PER_QUARTER / 2; break;
            case 's': base = MIDI_TICKS_PER_QUARTER / 4; break;
            case 't': base = MIDI_TICKS_PER_QUARTER / 8; break;
            default: return false;
        }
        int64_t length = base;
        int64_t add = base;
        while (i < part.size() && part[i] == '.') {
            add /= 2;
            length += add;
            ++i;
        }
        if (i < part.size() && part[i] == '3') {
            length = length * 2 / 3;
            ++i;
        }
        if (i != part.size() || length <= 0) return false;
        ticks += length * count;
        if (plus == std::string_view::npos) break;
        pos = plus + 1;
    }
    return ticks > 0 && ticks < MAX_SONG_TICKS;
}

// c4 = 60; letter, accidentals, octave (may be negative).
bool parse_pitch(std::string_view s, int32_t& key) {
    static constexpr int32_t LETTER_STEPS[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (s.size() < 2 || s[0] < 'a' || s[0] > 'g') return false;
    int32_t semis = LETTER_STEPS[s[0] - 'a'];
    size_t i = 1;
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) semis += s[i++] == '#' ? 1 : -1;
    int32_t octave = 0;
    if (i >= s.size() || !parse_int(s.substr(i), octave) || s[i] == '+' || octave < -1 || octave > 9) return false;
    key = (octave + 1) * 12 + semis;
    return true;
}

bool find_drum(std::string_view s, int32_t& key) {
    for (const DrumName& d : DRUM_NAMES) {
        if (s == d.name) {
            key = d.key;
            return true;
        }
    }
    if (s.size() >= 2 && s[0] == 'n' && parse_int(s.substr(1), key) && std::isdigit(static_cast<unsigned char>(s[1])))
        return key >= 0 && key <= 127;
    return false;
}

// Splits a music line into words; ( ) [ ] | stand alone even when written against other text.
void split_music_line(const std::string& line, int32_t line_no, std::vector<SourceWord>& words) {
    std::string current;
    auto flush = [&]() {
        if (!current.empty()) words.push_back({current, line_no});
        current.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            flush();
        } else if (c == '#' && current.empty()) {
            break;
        } else if (c == '(' || c == ')' || c == '[' || c == ']' || c == '|') {
            flush();
            words.push_back({std::string(1, c), line_no});
        } else {
            current += c;
        }
    }
    flush();
}

std::vector<std::string> split_header_line(const std::string& line) {
    std::vector<std::string> words;
    std::string current;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty()) words.push_back(current);
            current.clear();
        } else if (c == '#' && current.empty()) {
            break;
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(current);
    return words;
}

bool read_track_settings(TrackSource& t, const std::vector<std::string>& words, Failure& f) {
    if (words.size() < 2) return fail_at(f, t.line, "a track needs a name");
    t.name = words[1];
    if (words.size() % 2 != 0) return fail_at(f, t.line, "track settings come in pairs: setting value");
    for (size_t i = 2; i + 1 < words.size(); i += 2) {
        int32_t v = 0;
        if (!parse_int(words[i + 1], v)) return fail_at(f, t.line, "not a whole number: " + words[i + 1]);
        const std::string& key = words[i];
        int32_t low = 0, high = 127;
        int32_t* target = nullptr;
        if (key == "channel") target = &t.channel, low = 1, high = 16;
        else if (key == "instrument") target = &t.instrument, low = 1, high = 128;
        else if (key == "volume") target = &t.volume;
        else if (key == "pan") target = &t.pan;
        else if (key == "reverb") target = &t.reverb;
        else if (key == "chorus") target = &t.chorus;
        else if (key == "expression") target = &t.expression;
        else return fail_at(f, t.line, "unknown track setting: " + key);
        if (v < low || v > high) return fail_at(f, t.line, key + " must lie in " + std::to_string(low) + "-" + std::to_string(high));
        *target = v;
    }
    if (t.channel < 0) return fail_at(f, t.line, "track " + t.name + " needs a channel");
    if (t.channel != 10 && t.instrument < 0) return fail_at(f, t.line, "track " + t.name + " needs an instrument");
    return true;
}

bool read_song_source(const std::vector<std::string>& lines, SongSource& song, Failure& f) {
    enum { NOWHERE, IN_PHRASE, IN_TRACK } block = NOWHERE;
    for (size_t n = 0; n < lines.size(); ++n) {
        int32_t line_no = static_cast<int32_t>(n + 1);
        std::vector<std::string> words = split_header_line(lines[n]);
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (key == "title") {
            size_t at = lines[n].find("title") + 5;
            size_t hash = lines[n].find(" #", at);
            std::string text = lines[n].substr(at, hash == std::string::npos ? std::string::npos : hash - at);
            text.erase(0, text.find_first_not_of(" \t"));
            text.erase(text.find_last_not_of(" \t") + 1);
            song.title = text;
            block = NOWHERE;
        } else if (key == "tempo") {
            if (words.size() != 2 || !parse_number(words[1], song.tempo) || song.tempo < 20 || song.tempo > 400)
                return fail_at(f, line_no, "tempo needs one number of quarter notes per minute (20-400)");
            block = NOWHERE;
        } else if (key == "time") {
            size_t slash = words.size() == 2 ? words[1].find('/') : std::string::npos;
            if (slash == std::string::npos || !parse_int(words[1].substr(0, slash), song.beats) ||
                !parse_int(words[1].substr(slash + 1), song.beat_unit) || song.beats < 1 || song.beats > 32 ||
                (song.beat_unit != 2 && song.beat_unit != 4 && song.beat_unit != 8 && song.beat_unit != 16))
                return fail_at(f, line_no, "time needs a metre such as 4/4 or 6/8");
            block = NOWHERE;
        } else if (key == "define") {
            if (words.size() != 2) return fail_at(f, line_no, "define needs one name");
            for (const Phrase& p : song.phrases)
                if (p.name == words[1]) return fail_at(f, line_no, "phrase " + words[1] + " is defined twice");
            song.phrases.push_back({words[1], line_no, {}});
            block = IN_PHRASE;
        } else if (key == "track") {
            TrackSource t;
            t.line = line_no;
            if (!read_track_settings(t, words, f)) return false;
            song.tracks.push_back(std::move(t));
            block = IN_TRACK;
        } else if (block == IN_PHRASE) {
            split_music_line(lines[n], line_no, song.phrases.back().words);
        } else if (block == IN_TRACK) {
            split_music_line(lines[n], line_no, song.tracks.back().words);
        } else {
            return fail_at(f, line_no, "music outside a track or phrase: " + key);
        }
    }
    if (song.tracks.empty()) return fail_at(f, 1, "the song has no track");
    for (size_t i = 0; i < song.tracks.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const TrackSource& a = song.tracks[i];
            const TrackSource& b = song.tracks[j];
            // Instrument, volume, pan and effects belong to the channel, not the track: the last
            // track to set them would win silently.
            if (a.channel == b.channel &&
                (a.instrument != b.instrument || a.volume != b.volume || a.pan != b.pan || a.reverb != b.reverb ||
                 a.chorus != b.chorus || a.expression != b.expression))
                return fail_at(f, a.line, "tracks " + b.name + " and " + a.name + " share channel " +
                                              std::to_string(a.channel) + " but not its settings");
        }
    }
    return true;
}

struct PlayState {
    int64_t tick = 0;
    int64_t duration = MIDI_TICKS_PER_QUARTER;
    int32_t velocity = 80;
    int32_t vary = 0;
    int32_t gate = 95;
    int32_t transpose = 0;
};

struct Player {
    const SongSource& song;
    MidiTrack& out;
    MidiTrack& tempo_track;
    int32_t channel = 0;  // 0-15 on the wire
    bool percussion = false;
    int32_t depth = 0;
    int32_t notes = 0;
    int64_t steps = 0;
    Failure& failure;
};

bool play_words(Player& p, const std::vector<SourceWord>& words, size_t begin, size_t end, PlayState& st,
                int64_t bar_origin);

int32_t bar_ticks(const SongSource& song) { return song.beats * (MIDI_TICKS_PER_QUARTER * 4 / song.beat_unit); }

// A note word without its duration: pitch or drum name, accents already taken off.
bool parse_sound(Player& p, std::string_view head, const PlayState& st, int32_t line, int32_t& key) {
    if (find_drum(head, key)) return true;
    if (!parse_pitch(head, key)) return fail_at(p.failure, line, "not a note, rest or drum: " + std::string(head));
    if (!p.percussion) key += st.transpose;
    if (key < 0 || key > 127) return fail_at(p.failure, line, "note out of range after transposing: " + std::string(head));
    return true;
}

// Splits "c4!:q" into the sound "c4", the duration "q" and the accent +1.
void split_note_word(std::string_view word, std::string_view& head, std::string_view& duration, int32_t& accent) {
    accent = 0;
    auto strip_accents = [&](std::string_view& s) {
        while (!s.empty() && (s.back() == '!' || s.back() == '?')) {
            accent += s.back() == '!' ? 1 : -1;
            s.remove_suffix(1);
        }
    };
    strip_accents(word);
    size_t colon = word.find(':');
    head = word.substr(0, colon);
    duration = colon == std::string_view::npos ? std::string_view() : word.substr(colon + 1);
    strip_accents(head);
}

void emit_note(Player& p, const PlayState& st, int32_t key, int32_t accent, int64_t sounding) {
    int32_t velocity = st.velocity + accent * 12;
    if (st.vary > 0) velocity += random_below(static_cast<uint32_t>(2 * st.vary + 1)) - st.vary;
    velocity = std::clamp(velocity, 1, 127);
    int64_t length = std::max<int64_t>(1, sounding * st.gate / 100);
    add_note_on(p.out, st.tick, p.channel, key, velocity);
    add_note_off(p.out, st.tick + length, p.channel, key);
    ++p.notes;
}

// "30>110:2w" or "100".
bool parse_setting_value(std::string_view text, double& from, double& to, int64_t& ramp) {
    ramp = 0;
    size_t gt = text.find('>');
    if (gt == std::string_view::npos) {
        if (!parse_number(text, from)) return false;
        to = from;
        return true;
    }
    size_t colon = text.find(':', gt);
    if (colon == std::string_view::npos) return false;
    return parse_number(text.substr(0, gt), from) && parse_number(text.substr(gt + 1, colon - gt - 1), to) &&
           parse_duration(text.substr(colon + 1), ramp);
}

bool apply_setting(Player& p, const SourceWord& w, PlayState& st) {
    size_t eq = w.text.find('=');
    std::string key = w.text.substr(0, eq);
    std::string_view text = std::string_view(w.text).substr(eq + 1);
    double from = 0, to = 0;
    int64_t ramp = 0;
    if (!parse_setting_value(text, from, to, ramp)) return fail_at(p.failure, w.line, "cannot read setting " + w.text);
    auto whole = [&](double low, double high) {
        return ramp == 0 && from == std::floor(from) && from >= low && from <= high;
    };
    if (key == "v") {
        if (!whole(1, 127)) return fail_at(p.failure, w.line, "v takes a velocity 1-127");
        st.velocity = static_cast<int32_t>(from);
    } else if (key == "vary") {
        if (!whole(0, 40)) return fail_at(p.failure, w.line, "vary takes 0-40");
        st.vary = static_cast<int32_t>(from);
    } else if (key == "gate") {
        if (!whole(1, 100)) return fail_at(p.failure, w.line, "gate takes a percentage 1-100");
        st.gate = static_cast<int32_t>(from);
    } else if (key == "transpose") {
        if (!whole(-48, 48)) return fail_at(p.failure, w.line, "transpose takes -48 to 48 semitones");
        st.transpose = static_cast<int32_t>(from);
    } else if (key == "vol" || key == "expr" || key == "pan") {
        int32_t controller = key == "vol" ? 7 : key == "expr" ? 11 : 10;
        if (from < 0 || from > 127 || to < 0 || to > 127) return fail_at(p.failure, w.line, key + " takes 0-127");
        add_controller(p.out, st.tick, p.channel, controller, static_cast<int32_t>(std::lround(from)));
        // A ramp steps every thirty-second note, sending only the values that change.
        int32_t last = static_cast<int32_t>(std::lround(from));
        for (int64_t t = MIDI_TICKS_PER_QUARTER / 8; ramp > 0 && t <= ramp; t += MIDI_TICKS_PER_QUARTER / 8) {
            int32_t v = static_cast<int32_t>(std::lround(from + (to - from) * double(t) / double(ramp)));
            if (v != last) add_controller(p.out, st.tick + t, p.channel, controller, v);
            last = v;
        }
        if (ramp > 0 && last != static_cast<int32_t>(std::lround(to)))
            add_controller(p.out, st.tick + ramp, p.channel, controller, static_cast<int32_t>(std::lround(to)));
    } else if (key == "tempo") {
        if (from < 20 || from > 400 || to < 20 || to > 400) return fail_at(p.failure, w.line, "tempo takes 20-400");
        add_tempo(p.tempo_track, st.tick, from);
        for (int64_t t = MIDI_TICKS_PER_QUARTER / 4; ramp > 0 && t < ramp; t += MIDI_TICKS_PER_QUARTER / 4)
            add_tempo(p.tempo_track, st.tick + t, from + (to - from) * double(t) / double(ramp));
        if (ramp > 0) add_tempo(p.tempo_track, st.tick + ramp, to);
    } else {
        return fail_at(p.failure, w.line, "unknown setting " + key);
    }
    return true;
}

// Index of the word closing the one at `open`, or `end` when there is none.
size_t find_closing(const std::vector<SourceWord>& words, size_t open, size_t end, const char* opening,
                    const char* closing) {
    int32_t depth = 0;
    for (size_t i = open; i < end; ++i) {
        if (words[i].text == opening) ++depth;
        if (words[i].text == closing && --depth == 0) return i;
    }
    return end;
}

bool play_chord(Player& p, const std::vector<SourceWord>& words, size_t open, size_t close, size_t& next,
                PlayState& st) {
    next = close + 1;
    int64_t chord_length = st.duration;
    int32_t chord_accent = 0;
    // "]:e!", "]!" or "]:h": the chord's own duration and accent.
    if (next < words.size() && !words[next].text.empty() && std::string_view(":!?").find(words[next].text[0]) != std::string_view::npos) {
        std::string_view head, duration;
        split_note_word(words[next].text, head, duration, chord_accent);
        if (!head.empty() || (!duration.empty() && !parse_duration(duration, chord_length)))
            return fail_at(p.failure, words[next].line, "cannot read the chord's duration " + words[next].text);
        ++next;
    }
    if (close == open + 1) return fail_at(p.failure, words[open].line, "an empty chord");
    for (size_t i = open + 1; i < close; ++i) {
        std::string_view head, duration;
        int32_t accent = 0, key = 0;
        split_note_word(words[i].text, head, duration, accent);
        int64_t sounding = chord_length;
        if (!duration.empty() && !parse_duration(duration, sounding))
            return fail_at(p.failure, words[i].line, "cannot read duration in " + words[i].text);
        if (head == "r" || words[i].text[0] == '[' || words[i].text[0] == '(')
            return fail_at(p.failure, words[i].line, "a chord holds notes only");
        if (!parse_sound(p, head, st, words[i].line, key)) return false;
        emit_note(p, st, key, accent + chord_accent, sounding);
    }
    st.duration = chord_length;
    st.tick += chord_length;
    return true;
}

bool play_phrase(Player& p, const SourceWord& w, PlayState& st) {
    std::string_view ref = std::string_view(w.text).substr(1);
    int32_t shift = 0;
    size_t sign = ref.find_first_of("+-");
    if (sign != std::string_view::npos) {
        if (!parse_int(ref.substr(sign), shift) || shift < -48 || shift > 48)
            return fail_at(p.failure, w.line, "cannot read transposition in " + w.text);
        ref = ref.substr(0, sign);
    }
    const Phrase* phrase = nullptr;
    for (const Phrase& candidate : p.song.phrases)
        if (candidate.name == ref) phrase = &candidate;
    if (!phrase) return fail_at(p.failure, w.line, "no phrase named " + std::string(ref));
    if (p.depth >= MAX_PHRASE_DEPTH) return fail_at(p.failure, w.line, "phrases nest too deep (does one play itself?)");
    PlayState inner = st;
    inner.transpose += shift;
    ++p.depth;
    bool ok = play_words(p, phrase->words, 0, phrase->words.size(), inner, st.tick);
    --p.depth;
    st.tick = inner.tick;
    return ok;
}

bool play_words(Player& p, const std::vector<SourceWord>& words, size_t begin, size_t end, PlayState& st,
                int64_t bar_origin) {
    size_t i = begin;
    while (i < end) {
        const SourceWord& w = words[i];
        if (st.tick > MAX_SONG_TICKS) return fail_at(p.failure, w.line, "the song grows too long");
        // Groups of nothing but settings repeat without moving time; the budget ends them too.
        if (++p.steps > MAX_PLAY_STEPS) return fail_at(p.failure, w.line, "the music repeats too often");
        if (w.text == "|") {
            int64_t bar = bar_ticks(p.song);
            int64_t into = (st.tick - bar_origin) % bar;
            if (into != 0) {
                char text[160];
                std::snprintf(text, sizeof text, "bar %lld ends after %g beats; a bar holds %d",
                              static_cast<long long>((st.tick - bar_origin) / bar + 1),
                              double(into) * p.song.beat_unit / (MIDI_TICKS_PER_QUARTER * 4.0), p.song.beats);
                return fail_at(p.failure, w.line, text);
            }
            ++i;
        } else if (w.text == "(") {
            size_t close = find_closing(words, i, end, "(", ")");
            if (close == end) return fail_at(p.failure, w.line, "a group without its )");
            int32_t count = 0;
            if (close + 1 >= end || words[close + 1].text.size() < 2 || words[close + 1].text[0] != 'x' ||
                !parse_int(std::string_view(words[close + 1].text).substr(1), count) || count < 1 || count > 256)
                return fail_at(p.failure, words[close].line, "a group needs a repeat count after it, like )x2");
            for (int32_t k = 0; k < count; ++k)
                if (!play_words(p, words, i + 1, close, st, bar_origin)) return false;
            i = close + 2;
        } else if (w.text == "[") {
            size_t close = find_closing(words, i, end, "[", "]");
            if (close == end) return fail_at(p.failure, w.line, "a chord without its ]");
            if (!play_chord(p, words, i, close, i, st)) return false;
        } else if (w.text == ")" || w.text == "]") {
            return fail_at(p.failure, w.line, "a " + w.text + " without its opening");
        } else if (w.text[0] == '$') {
            if (!play_phrase(p, w, st)) return false;
            ++i;
        } else if (w.text.find('=') != std::string::npos) {
            if (!apply_setting(p, w, st)) return false;
            ++i;
        } else {
            std::string_view head, duration;
            int32_t accent = 0;
            split_note_word(w.text, head, duration, accent);
            if (!duration.empty() && !parse_duration(duration, st.duration))
                return fail_at(p.failure, w.line, "cannot read duration in " + w.text);
            if (head.empty()) return fail_at(p.failure, w.line, "a duration without its note: " + w.text);
            if (head != "r") {
                int32_t key = 0;
                if (!parse_sound(p, head, st, w.line, key)) return false;
                emit_note(p, st, key, accent, st.duration);
            }
            st.tick += st.duration;
            ++i;
        }
    }
    return true;
}

double seconds_at(const MidiTrack& tempo_track, int64_t tick, double first_bpm) {
    std::vector<std::pair<int64_t, double>> changes = {{0, 60.0 / first_bpm}};
    for (const MidiEvent& e : tempo_track.events) {
        if (e.bytes.size() == 6 && e.bytes[0] == 0xFF && e.bytes[1] == 0x51) {
            uint32_t us = (uint32_t(e.bytes[3]) << 16) | (uint32_t(e.bytes[4]) << 8) | e.bytes[5];
            changes.push_back({e.tick, us / 1e6});
        }
    }
    std::stable_sort(changes.begin(), changes.end(), [](auto& a, auto& b) { return a.first < b.first; });
    double seconds = 0;
    for (size_t i = 0; i < changes.size() && changes[i].first < tick; ++i) {
        int64_t until = i + 1 < changes.size() ? std::min(changes[i + 1].first, tick) : tick;
        seconds += double(until - changes[i].first) / MIDI_TICKS_PER_QUARTER * changes[i].second;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--info")) {
        std::fprintf(stderr, "usage: songgen <source.song> <out.mid> [--info]\n");
        return 2;
    }
    const std::string source_path = argv[1];
    const std::string out_path = argv[2];
    const bool info = argc == 4;

    std::vector<std::string> lines;
    if (!read_text_lines(source_path, lines, 100000)) {
        std::fprintf(stderr, "songgen: cannot read %s\n", source_path.c_str());
        return 1;
    }
    SongSource song;
    Failure failure;
    std::vector<MidiTrack> tracks(1);
    int64_t end_tick = 0;
    if (read_song_source(lines, song, failure)) {
        tracks[0].name = song.title;
        add_time_signature(tracks[0], 0, song.beats, song.beat_unit);
        add_tempo(tracks[0], 0, song.tempo);
        for (size_t n = 0; n < song.tracks.size() && !failure.failed; ++n) {
            const TrackSource& t = song.tracks[n];
            tracks.push_back(MidiTrack{t.name, {}});
            MidiTrack& out = tracks.back();
            const int32_t ch = t.channel - 1;
            if (t.instrument > 0) add_program(out, 0, ch, t.instrument - 1);
            add_controller(out, 0, ch, 7, t.volume);
            add_controller(out, 0, ch, 11, t.expression);
            add_controller(out, 0, ch, 10, t.pan);
            add_controller(out, 0, ch, 91, t.reverb);
            add_controller(out, 0, ch, 93, t.chorus);
            // Fixed per-track seeds: the same source always gives the same file.
            random_state = 7919 * static_cast<int32_t>(n + 1);
            Player player{song, out, tracks[0], ch, t.channel == 10, 0, 0, 0, failure};
            PlayState state;
            if (!play_words(player, t.words, 0, t.words.size(), state, 0)) break;
            if (player.notes == 0) fail_at(failure, t.line, "track " + t.name + " plays no note");
            end_tick = std::max(end_tick, state.tick);
            for (const MidiEvent& e : out.events) end_tick = std::max(end_tick, e.tick);
            if (info)
                std::printf("  %-14s channel %2d  %4d notes  ends at %.1f s\n", t.name.c_str(), t.channel,
                            player.notes, seconds_at(tracks[0], state.tick, song.tempo));
        }
    }
    if (failure.failed) {
        std::fprintf(stderr, "%s:%d: %s\n", source_path.c_str(), failure.line, failure.message.c_str());
        return 1;
    }
    if (info)
        std::printf("%s: %zu tracks, %.1f s\n", out_path.c_str(), tracks.size(), seconds_at(tracks[0], end_tick, song.tempo));
    if (!save_file_safely(out_path, write_midi_file(tracks, end_tick))) {
        std::fprintf(stderr, "songgen: cannot write %s\n", out_path.c_str());
        return 1;
    }
    return 0;
}
