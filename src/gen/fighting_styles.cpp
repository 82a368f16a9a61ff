/*
 * Generates the held-item fighting styles of a universe and picks what a fighter learns from one
 * of them. make_fighting_styles walks the item classes and then the wield tree, handing a
 * requirement to make_style, which fills in schools, techniques and effect rows and appends the
 * result to the shared list. draw_style_lessons later reads a finished style and reports positions
 * through a callback, without changing the style. Both halves consume the shared random generator,
 * so adding, dropping or moving a draw changes everything generated after it.
 */
#include "gen/fighting_styles.h"

#include <string>

#include "gen/names.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "platform/random.h"

std::vector<FightingStyle> fighting_style_list;

namespace {

constexpr const char* SCHOOL_PREFIXES[10] = {"Imperial", "Mountain", "Forest",  "River",   "New",
                                             "Old",      "Ancient",  "Modern",  "Crimson", "Haunted"};
constexpr const char* SCHOOL_WORDS[10] = {"Style", "Form", "School", "Discipline", "Sect",
                                          "Clan",  "Way",  "Path",   "City",       "Village"};
constexpr const char* WAY_OBJECTS[10] = {"the Dragon", "the Rabbit", "the Bear", "the Dog",       "the Tiger",
                                         "the Demon",  "Hunters",    "Vorrath",  "the Righteous", "the Hidden"};
// Draws 0..19 pick a word here; 20..25 a new personal name.
constexpr int TECHNIQUE_FIRST_WORD_DRAWS = 26;
constexpr const char* TECHNIQUE_FIRST_WORDS[20] = {
    "Dragon", "Rabbit", "Bear",      "Dog",   "Tiger",    "Demon",    "Hunting", "Vorrath", "Righteous", "Hidden",
    "Swift",  "Cold",   "Forbidden", "Angry", "Imperial", "Heaven's", "Hell's",  "Vile",    "Pure",      "Swallow"};
constexpr const char* TECHNIQUE_SECOND_WORDS[20] = {
    "Strike",  "Jolt",  "Oneness", "Death",  "Night",  "Blessing",    "Fire",  "Ice",    "Edict",  "Torment",
    "Affliction", "Light", "Agony", "Misery", "Needle", "Crucifixion", "Curse", "Plague", "Prayer", "Gift"};

constexpr int16_t STYLE_COST_FACTOR = 5000;
constexpr int16_t SCHOOL_COST_FACTOR = 6000;
constexpr int16_t TECHNIQUE_COST_FACTOR = 2000;

// override_kind keeps its default of 0, since no row made here is of the kind that uses it.
StyleEffectRow row(uint16_t minimum, int32_t base, int32_t multiplier, int32_t divisor, int8_t kind) {
    StyleEffectRow r;
    r.minimum_level = minimum;
    r.base = base;
    r.multiplier = multiplier;
    r.divisor = divisor;
    r.effect_kind = kind;
    return r;
}

// The force and attack rows every school, technique and style starts with.
void add_force_and_attack_rows(std::vector<StyleEffectRow>& rows) {
    // By the row formula a level of 57 gives 57 * 1 / 10 = 5 force from the first row and 57
    // attack from the second.
    rows.push_back(row(0, 0, 1, 10, STYLE_EFFECT_FORCE));
    rows.push_back(row(0, 0, 1, 1, STYLE_EFFECT_ATTACK));
}

// The table size is deduced, so the draw bound follows the array when words are added; that also
// changes what existing seeds produce.
template <size_t N>
const char* word(const char* const (&table)[N]) {
    return table[random_below(N)];
}

FightingSchool make_school() {
    FightingSchool school;
    if (random_below(2) == 1) {
        // The two words are drawn in separate statements to fix their order: prefix first, then
        // word. This branch uses two draws after the coin toss, the other one.
        std::string name = word(SCHOOL_PREFIXES);
        name += ' ';
        name += word(SCHOOL_WORDS);
        school.name = std::move(name);
    } else {
        school.name = std::string("Way of ") + word(WAY_OBJECTS);
    }
    school.cost_factor = SCHOOL_COST_FACTOR;
    add_force_and_attack_rows(school.effect_rows);
    // Counts from level 100 up: at level 130 it is worth 30 / 3 = 10.
    school.effect_rows.push_back(row(100, 0, 1, 3, STYLE_EFFECT_UNUSED_3));
    return school;
}

FightingTechnique make_technique() {
    FightingTechnique technique;
    std::string name;
    // A personal name comes up in 6 of 26 cases and takes the possessive ending, so the result
    // reads as a name followed by a second word.
    const int32_t first = random_below(TECHNIQUE_FIRST_WORD_DRAWS);
    if (first < 20) {
        name = TECHNIQUE_FIRST_WORDS[first];
    } else {
        OwnedText person;
        new_personal_name(person);
        name = text_or_empty(person);
        name += "'s";
    }
    name += ' ';
    name += word(TECHNIQUE_SECOND_WORDS);
    technique.name = std::move(name);
    technique.cost_factor = TECHNIQUE_COST_FACTOR;
    add_force_and_attack_rows(technique.effect_rows);
    return technique;
}

// The loop check draws its number before every element and once more after the last, so a
// list of made elements always consumes one draw more than it has elements.
template <class Make>
void make_while_below_draw(uint32_t draw_bound, int32_t least, Make make) {
    int32_t made = 0;
    // The limit is redrawn on each check, which favours middle counts. With bound 3 and least 2,
    // the first two elements are certain, a third follows in 2 of 3 cases and a fourth in 1 of 3,
    // and a fifth is impossible. Techniques, with bound 6 and least 10, number 10 to 15.
    while (made < random_below(draw_bound) + least) {
        make();
        ++made;
    }
}

void make_style(const HeldStyleRequirement& requirement, const OwnedText& subject_name) {
    FightingStyle style;
    style.held = requirement;
    style.name = std::string(text_or_empty(subject_name)) + " Fighting";
    style.natural = 0;
    style.cost_factor = STYLE_COST_FACTOR;
    make_while_below_draw(3, 2, [&] { style.schools.push_back(make_school()); });
    make_while_below_draw(6, 10, [&] { style.techniques.push_back(make_technique()); });
    add_force_and_attack_rows(style.effect_rows);
    style.effect_rows.push_back(row(100, 0, 1, 3, STYLE_EFFECT_UNUSED_3));
    // The draw is made for every style, whether or not the row is added. The row gives 1 at level
    // 200 and 2 at level 400.
    if (random_below(6) == 0) style.effect_rows.push_back(row(200, 1, 1, 200, STYLE_EFFECT_UNUSED_5));
    fighting_style_list.push_back(std::move(style));
}

}  // namespace

void make_fighting_styles() {
    for (size_t k = 0; k < item_classes.size(); ++k) {
        const ItemClass* item_class = item_classes[k].get();
        HeldStyleRequirement requirement;
        requirement.kind = HELD_STYLE_ITEM_CLASS;
        // An empty class slot still gets its styles, so the position k keeps matching item_classes
        // and the slot consumes draws like any other.
        requirement.wield_node = item_class ? item_class->wield_type : -1;
        requirement.item_class = static_cast<int32_t>(k);
        requirement.item_id = -1;
        const OwnedText none;
        make_while_below_draw(3, 1, [&] { make_style(requirement, item_class ? item_class->name : none); });
    }
    for (size_t n = 0; n < wield_tree_names.size(); ++n) {
        HeldStyleRequirement requirement;
        requirement.kind = HELD_STYLE_WIELD_NODE;
        requirement.wield_node = static_cast<int32_t>(n);
        requirement.item_class = -1;
        requirement.item_id = -1;
        make_while_below_draw(3, 1, [&] { make_style(requirement, wield_tree_names[n]); });
    }
}

void clear_fighting_styles(std::vector<FightingStyle>& list) { list.clear(); }

void draw_style_lessons(const FightingStyle& style, StyleLessonSink learn, void* context) {
    const uint32_t schools = static_cast<uint32_t>(style.schools.size());
    if (schools > 0) {
        const int32_t first = random_below(schools);
        // The callback may draw too, so it has to run before the draws for the second school.
        learn(context, STYLE_LESSON_SCHOOL, first);
        // With one school there is no other to draw; redrawing until it differs would never end.
        if (random_below(3) == 0 && schools >= 2) {
            // The one-in-three draw comes before the school count is tested, so a style with a
            // single school consumes it as well.
            int32_t second = first;
            while (second == first) second = random_below(schools);
            learn(context, STYLE_LESSON_SCHOOL, second);
        }
    }
    std::vector<int32_t> remaining;
    for (size_t i = 0; i < style.techniques.size(); ++i) remaining.push_back(static_cast<int32_t>(i));
    // Gives 3 to 8; the loop stops early when the style has fewer techniques.
    const int32_t wanted = random_below(6) + 3;
    for (int32_t n = 0; n < wanted && !remaining.empty(); ++n) {
        const size_t pick = static_cast<size_t>(random_below(static_cast<uint32_t>(remaining.size())));
        const int32_t technique = remaining[pick];
        // Erasing keeps the rest in order, which decides what later draws mean. From 0, 1, 2, 3 a
        // pick of 1 takes technique 1, and a second pick of 1 then takes technique 2.
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
        learn(context, STYLE_LESSON_TECHNIQUE, technique);
    }
}
