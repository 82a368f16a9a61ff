// Fighting styles: the universe's styles of fighting with held weapons, each with its schools,
// its techniques and effect rows that combat adds up as a fighter's mastery grows. Made once per
// universe by make_fighting_styles from random_state (the caller sets it to the style seed), kept
// in fighting_style_list, saved with the universe and freed with the world. Skill records name a
// style, a school and a technique by their positions, so none of these lists is ever reordered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/owned_text.h"

// Effect kinds of a StyleEffectRow. Combat reads 0, 1 and 4; generation also makes rows of
// kinds 3 and 5, which nothing reads.
enum STYLE_EFFECT : int8_t {
    STYLE_EFFECT_FORCE = 0,           // adds to the blow's force
    STYLE_EFFECT_ATTACK = 1,          // adds to the attack roll
    STYLE_EFFECT_UNUSED_3 = 3,
    STYLE_EFFECT_STRIKE_KIND = 4,     // chance that the strike takes override_kind's damage type
    STYLE_EFFECT_UNUSED_5 = 5,
};

// The size of a row in the universe file.
constexpr size_t STYLE_EFFECT_ROW_BYTES = 20;

// One effect row. Its value at a governing skill level at or above minimum_level is
// (level - minimum_level) * multiplier / divisor + base, in integers.
struct StyleEffectRow {
    uint16_t minimum_level = 0;
    uint8_t override_kind = 0;  // STYLE_EFFECT_STRIKE_KIND only: the DAMAGE_TYPE the strike takes
    int32_t base = 0;
    int32_t multiplier = 0;
    int32_t divisor = 0;
    int8_t effect_kind = STYLE_EFFECT_FORCE;  // STYLE_EFFECT
};

// A school of a style; its rows are governed by the fighter's skill in this school.
struct FightingSchool {
    OwnedText name;
    int16_t cost_factor = 0;  // of the school's skill; 6000 when generated
    std::vector<StyleEffectRow> effect_rows;
};

// A technique of a style; its rows are governed by the fighter's skill in this technique.
struct FightingTechnique {
    OwnedText name;
    int16_t cost_factor = 0;  // of the technique's skill; 2000 when generated
    // For a natural style: the attack skill kind of the body part's attack that the technique
    // serves. 0 when generated (generated styles are never natural); stored with the universe.
    int16_t attack_kind = 0;
    std::vector<StyleEffectRow> effect_rows;
};

// Kinds of a held-item style's requirement.
enum HELD_STYLE_REQUIREMENT : uint8_t {
    HELD_STYLE_WIELD_NODE = 0,  // the item's class has wield_node as its wield type or below it
    HELD_STYLE_ITEM_CLASS = 1,  // the item is of class item_class
    HELD_STYLE_ONE_ITEM = 2,    // the item is the one with id item_id
};

// Who can learn a held-item style (natural == 0).
struct HeldStyleRequirement {
    int32_t wield_node = -1;
    int32_t item_class = -1;
    int32_t item_id = -1;
    uint8_t kind = HELD_STYLE_WIELD_NODE;  // HELD_STYLE_REQUIREMENT
};

// Kinds of a natural style's requirement.
enum NATURAL_STYLE_REQUIREMENT : uint8_t {
    NATURAL_STYLE_MOTIF = 0,        // the caste body definition's motif is value
    NATURAL_STYLE_FORM = 1,         // its form is value
    NATURAL_STYLE_SPECIES = 2,      // the species is value and the caste is caste (-1: any caste)
    NATURAL_STYLE_BODY = 3,         // the body's serial is body_serial
    NATURAL_STYLE_CLADE_NODE = 4,   // the species' cladogram node is value
};

// Who can learn a natural style (natural == 1): a style of a body's own weapons. Generation makes
// none; they exist only when a universe file carries them.
struct NaturalStyleRequirement {
    uint8_t kind = NATURAL_STYLE_MOTIF;  // NATURAL_STYLE_REQUIREMENT
    int32_t value = 0;
    int32_t caste = -1;
    int32_t body_serial = 0;
};

struct FightingStyle {
    OwnedText name;
    int16_t cost_factor = 0;  // of the style's mastery skill; 5000 when generated
    std::vector<FightingSchool> schools;
    std::vector<FightingTechnique> techniques;
    std::vector<StyleEffectRow> effect_rows;  // governed by the mastery skill's level
    uint8_t natural = 0;  // 0 a style for held items, 1 for a body's own weapons
    HeldStyleRequirement held;        // meaningful when natural is 0
    NaturalStyleRequirement natural_requirement;  // meaningful when natural is 1
};

// The universe's fighting styles in the order they were made.
extern std::vector<FightingStyle> fighting_style_list;

// Appends one to three styles for every item class of item_classes (requirement: that class),
// then one to three for every node of the wield tree (requirement: that node), drawing from
// random_state in a fixed order.
void make_fighting_styles();

// Frees every style with its schools, techniques and rows and empties the list.
void clear_fighting_styles(std::vector<FightingStyle>& list);

// What a new fighter learns of a chosen style, as creature creation calls it after the style's
// own mastery skill: one school at random, a second different one with a chance of 1 in 3, then
// three to eight different techniques. learn(subkind, index) is called for each in that order
// (subkind STYLE_LESSON_SCHOOL or STYLE_LESSON_TECHNIQUE) and may draw from random_state itself.
// A style with no school skips the school step; the second school is drawn only when the style
// has two or more.
enum STYLE_LESSON : uint8_t {
    STYLE_LESSON_SCHOOL = 1,
    STYLE_LESSON_TECHNIQUE = 2,
};
using StyleLessonSink = void (*)(void* context, uint8_t subkind, int32_t index);
void draw_style_lessons(const FightingStyle& style, StyleLessonSink learn, void* context);
