/*
 * Builds random place names from word tables, random personal names from syllables, and a dated
 * list of life events for a member of a species. Everything comes from random_below, so adding,
 * dropping or reordering a draw changes the later results for the same random state. Personal
 * names are made in a fixed buffer and then copied into the slot of a creature's body or of a
 * parent event. Life events refer to each other by list index, which ties their meaning to the
 * order in which they were appended.
 */
#include "gen/names.h"

#include <cstring>
#include <string>

#include "defs/species.h"
#include "sim/creature.h"
#include "platform/random.h"

namespace {

constexpr const char* ADJECTIVES[31] = {
    "Happy",    "Death",    "Hell",    "Green",   "Red",      "Leaning",   "Welcome",  "Harsh",
    "Ruined",   "Vast",     "Thinking", "Western", "Eastern", "Northern", "Southern", "Clay",
    "Cold",     "Hot",      "Warm",    "Chill",   "Iron",     "Living",    "Dead",     "Dying",
    "Purple",   "Yellow",   "Beastly", "Raging",  "Peaceful", "Thoughtful", "Ignorant"};
constexpr const char* NOUNS[31] = {
    "Vermin", "Hound", "Love",   "Fiend", "Honor", "Spike", "Eagle",  "Wretch", "Feast", "Beggar", "Pot",
    "Anvil",  "Bellows", "Angel", "Flower", "Petal", "Forge", "Home",  "Hall",   "Stable", "Farm",  "Cup",
    "Spoon",  "Knife", "Blade",  "Hilt",  "Shell", "Dragon", "Spirit", "King",   "Queen"};
constexpr const char* PREPOSITIONS[10] = {"In The",     "Over The", "Above The", "Under The", "Within The",
                                          "Of The",     "By The",   "Near The",  "From The",  "Beneath The"};
constexpr const char* PLACES[22] = {"Tree",  "Field",  "Creek",     "Meadow", "Park",  "Valley", "Rain",  "Cave",
                                    "Pass",  "River",  "Stream",    "Hurricane", "Storm", "Hill", "Rock",  "Boulder",
                                    "Bridge", "Bush",  "Oak",       "Forest", "Manger", "Pine"};

// Indices 20 to 24 of the syllable draws give no onset or coda.
constexpr int SYLLABLE_PARTS = 20;
constexpr const char* ONSETS[SYLLABLE_PARTS] = {"k", "ch", "g", "w", "r", "s", "t", "l", "p", "y",
                                                "d", "f",  "h", "j", "m", "n", "b", "v", "z", "th"};
constexpr const char* CODAS[SYLLABLE_PARTS] = {"k", "ck", "g", "w", "r", "s", "t",  "l",  "p",  "d",
                                               "f", "dge", "ch", "m", "n", "b", "v", "z", "ng", "th"};
// Repeated letters act as weights: a, e, o and u each fill two of the ten places, i and y one.
constexpr const char* VOWELS[10] = {"e", "i", "a", "a", "e", "y", "u", "u", "o", "o"};

std::string join(std::initializer_list<const char*> words) {
    std::string out;
    for (const char* w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

void append_event(RecordList<LifeEvent>& events, int16_t kind, int32_t day, int32_t value) {
    auto event = std::make_unique<LifeEvent>();
    event->kind = kind;
    event->day = day;
    event->value = value;
    events.push_back(std::move(event));
}

// The conditions match the parent entries made by make_life_history, which leaves relation at its
// default.
bool is_parent_event(const LifeEvent& e) {
    return e.kind == LIFE_PARENT && e.relation == 0 && e.value == PARENT_EVENT_VALUE;
}

}  // namespace

// All four words are drawn before the form is chosen, so unused words cost draws too.
void make_place_name(OwnedText& name) {
    const char* adjective = ADJECTIVES[random_below(31)];
    const char* noun = NOUNS[random_below(31)];
    const char* preposition = PREPOSITIONS[random_below(10)];
    const char* place = PLACES[random_below(22)];
    std::string text;
    // With even draws, half the names are adjective and place, 40% adjective and noun, 5% noun,
    // preposition and place, and 2.5% each of the two longest forms.
    if (random_below(2) == 0) {
        text = join({adjective, place});
    } else if (random_below(5) != 0) {
        text = join({adjective, noun});
    } else if (random_below(2) == 0) {
        text = join({noun, preposition, place});
    } else if (random_below(2) == 1) {
        text = join({adjective, noun, preposition, place});
    } else {
        text = join({noun, preposition, adjective, place});
    }
    name = std::move(text);
}

// Joins one to three syllables so that two vowels never meet. For example, draws 12, 8 and 23 give
// "Ho" without a coda; the next onset is then forced, and 15, 2 and 4 add "nar", making "Honar".
void make_personal_name(char (&buffer)[PERSONAL_NAME_SIZE]) {
    std::string name;
    const int syllables = random_below(3) + 1;
    bool no_coda_before = false;
    for (int s = 0; s < syllables; ++s) {
        // After a syllable without coda an onset is forced (indices below 20), at the cost of a draw.
        int onset = random_below(25);
        if (no_coda_before) onset = random_below(SYLLABLE_PARTS);
        std::string syllable = onset < SYLLABLE_PARTS ? ONSETS[onset] : "";
        syllable += VOWELS[random_below(10)];
        int coda = random_below(25);
        // A syllable without onset must end in a consonant, so its coda is redrawn below 20.
        if (onset >= SYLLABLE_PARTS) coda = random_below(SYLLABLE_PARTS);
        if (coda < SYLLABLE_PARTS) syllable += CODAS[coda];
        no_coda_before = coda >= SYLLABLE_PARTS;
        // Subtracting 32 turns an ASCII lower-case letter into its capital; the vowel guarantees
        // there is a first character.
        if (s == 0) syllable[0] = static_cast<char>(syllable[0] - 32);
        name += syllable;
    }
    // Zeroing first and copying at most one byte less than the size keeps the buffer terminated; a
    // longer name is cut.
    std::memset(buffer, 0, sizeof buffer);
    std::strncpy(buffer, name.c_str(), PERSONAL_NAME_SIZE - 1);
}

void new_personal_name(OwnedText& slot) {
    char buffer[PERSONAL_NAME_SIZE];
    make_personal_name(buffer);
    slot = std::string(buffer);
}

// An unknown species or one without castes returns before any draw and leaves the list untouched.
void make_life_history(RecordList<LifeEvent>& events, int32_t species_index, int32_t base_day) {
    if (species_index < 0 || static_cast<size_t>(species_index) >= species_table.size()) return;
    const Species* species = species_table[static_cast<size_t>(species_index)].get();
    if (!species || !species->castes) return;
    append_event(events, LIFE_BIRTH, base_day, 0);
    int parents = 0;
    if (species->castes->caste_system == CASTE_SYSTEM_GENDER) parents = 2;
    else if (species->castes->caste_system == CASTE_SYSTEM_COMPLEX) parents = 1;
    // The loop counter doubles as the parent's caste, so two parents get castes 0 and 1.
    for (int caste = 0; caste < parents; ++caste) {
        auto parent = std::make_unique<LifeEvent>();
        parent->kind = LIFE_PARENT;
        parent->value = PARENT_EVENT_VALUE;
        parent->species = species_index;
        parent->caste = caste;
        new_personal_name(parent->name);
        parent->day = base_day;
        events.push_back(std::move(parent));
    }
    for (int span = -1; span <= 7; ++span) {
        // Drawn even for span -1, which ignores it and falls on base_day.
        const int32_t r = random_below(365);
        // Later spans start 1095 days apart: span 2 with r 100 gives base_day + 2290.
        const int32_t day = base_day + (span < 0 ? 0 : span * 1095 + r);
        const int32_t k = random_below(20);
        if (k == 0) {
            std::vector<int32_t> living;
            // A parent counts as living until a loss event holds its index, so no parent is lost
            // twice. Removing or inserting earlier events would break these indices.
            for (size_t i = 0; i < events.size(); ++i) {
                if (!is_parent_event(*events[i])) continue;
                bool lost = false;
                for (const auto& e : events)
                    if (e->kind == LIFE_PARENT_LOST && e->value == static_cast<int32_t>(i)) lost = true;
                if (!lost) living.push_back(static_cast<int32_t>(i));
            }
            // With no parent left, the span passes without an event or a further draw.
            if (!living.empty()) {
                append_event(events, LIFE_PARENT_LOST, day, living[random_below(static_cast<uint32_t>(living.size()))]);
                events.back()->flag = 1;
            }
        } else if (k == 1) {
            append_event(events, LIFE_MISFORTUNE, day, MISFORTUNE_ILLNESS);
        } else if (k == 2) {
            append_event(events, LIFE_MISFORTUNE, day, MISFORTUNE_CURSED);
        }
    }
}

void free_life_events(RecordList<LifeEvent>& events) { events.clear(); }

// Does nothing, and draws nothing, for a handle without a creature or body; otherwise it replaces
// the current name.
void make_generated_name(CreatureHandle& handle) {
    if (!handle.creature || !handle.creature->body) return;
    new_personal_name(handle.creature->body->name);
}
