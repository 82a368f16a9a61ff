#include "magic/active_spells.h"

#include <cstring>
#include <string>

#include "platform/host.h"
#include "sim/thing_ref.h"

std::vector<std::unique_ptr<ActiveSpell>> active_spells;

namespace {

// After its tile a place reference keeps ten 32-bit words, four as ints and six as values, in
// the cursor's order: the first point's offsets, the far tile, the far offsets, the cone angle.
constexpr int PLACE_WORDS = 10;
static_assert(sizeof(int32_t) == sizeof(float));
static_assert(THING_SHAPE_INT_COUNT + THING_SHAPE_VALUE_COUNT == PLACE_WORDS);

void place_words(const ThingRef& place, uint32_t words[PLACE_WORDS]) {
    std::memcpy(words, place.shape_ints, sizeof place.shape_ints);
    std::memcpy(words + THING_SHAPE_INT_COUNT, place.shape_values, sizeof place.shape_values);
}

void set_place_words(ThingRef& place, const uint32_t words[PLACE_WORDS]) {
    std::memcpy(place.shape_ints, words, sizeof place.shape_ints);
    std::memcpy(place.shape_values, words + THING_SHAPE_INT_COUNT, sizeof place.shape_values);
}

}  // namespace

void cursor_from_place(const ThingRef& place, SpellCursor& cursor) {
    uint32_t words[PLACE_WORDS];
    place_words(place, words);
    cursor.shape = place.shape;
    cursor.tile[0] = place.tile_x;
    cursor.tile[1] = place.tile_y;
    cursor.tile[2] = place.tile_z;
    std::memcpy(cursor.offset, words, sizeof cursor.offset);
    std::memcpy(cursor.far_tile, words + 3, sizeof cursor.far_tile);
    std::memcpy(cursor.far_offset, words + 6, sizeof cursor.far_offset);
    std::memcpy(&cursor.cone_angle, words + 9, sizeof cursor.cone_angle);
    cursor.line_flags = place.location_flags;
}

void place_from_cursor(const SpellCursor& cursor, ThingRef& place) {
    uint32_t words[PLACE_WORDS];
    std::memcpy(words, cursor.offset, sizeof cursor.offset);
    std::memcpy(words + 3, cursor.far_tile, sizeof cursor.far_tile);
    std::memcpy(words + 6, cursor.far_offset, sizeof cursor.far_offset);
    std::memcpy(words + 9, &cursor.cone_angle, sizeof cursor.cone_angle);
    place.kind = THING_LOCATION;
    place.shape = cursor.shape;
    place.tile_x = cursor.tile[0];
    place.tile_y = cursor.tile[1];
    place.tile_z = cursor.tile[2];
    set_place_words(place, words);
    place.location_flags = cursor.line_flags;
}

// Stand-in until the spells land: records the call.
void tick_active_spells() { host_trace("tick_active_spells"); }

// Stand-in until the spells land: records the call; no cast is kept, so every cast is the
// first of an empty list.
int32_t start_spell(ThingRef* caster, int32_t art, int32_t spell_skill) {
    host_trace("start_spell " + std::to_string(caster ? caster->kind : -1) + " " + std::to_string(art) + " " +
               std::to_string(spell_skill));
    return 0;
}
