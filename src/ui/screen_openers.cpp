/*
 * Opens the screens reached from play: each opener gathers what its screen shows, works out how
 * far its lists scroll, and hands it to push_screen or to a more specific opener. Openers that
 * need the player's records get them through player_parts and do nothing when any are missing. The
 * combat screen points into those records instead of copying them, while its list of strikers and
 * the rows of the abilities screen are built here. Scroll limits come from row counts and
 * screen_layout, so lists must be filled before their limits are computed.
 */
#include "ui/screen_openers.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/app_hooks.h"
#include "render/screen_layout.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"
#include "sim/creature_ability.h"
#include "stock/ability_file.h"
#include "ui/screen_stack.h"
#include "ui/screen_standins.h"
#include "world/active_area.h"
#include "world/ground_covers.h"

namespace {

// The combat_layout members the opener reads: each list's first row, row step and last row.
constexpr int COMBAT_STRIKE_TOP = 8;
constexpr int COMBAT_STRIKE_STEP = 9;
constexpr int COMBAT_STRIKE_BOTTOM = 10;
constexpr int COMBAT_STYLE_TOP = 19;
constexpr int COMBAT_STYLE_STEP = 20;
constexpr int COMBAT_STYLE_BOTTOM = 21;
constexpr int COMBAT_CANDIDATE_TOP = 35;
constexpr int COMBAT_CANDIDATE_STEP = 36;
constexpr int COMBAT_CANDIDATE_BOTTOM = 37;
// The abilities_layout members: the row step and the list top.
constexpr int ABILITIES_ROW_STEP = 9;
constexpr int ABILITIES_LIST_TOP = 10;

// Borrowed pointers into the player's records; nothing here owns them.
struct PlayerParts {
    CreatureEntry* entry = nullptr;
    Creature* creature = nullptr;
    CreatureMind* mind = nullptr;
    MindIntent* intent = nullptr;
};

// The player's records, all of them there or none.
PlayerParts player_parts() {
    PlayerParts p;
    p.entry = find_player_entry();
    p.creature = creature_of_entry(p.entry);
    // An empty result has a null creature, so callers need test only that one member.
    if (!p.creature || !p.creature->body || player_mind_index < 0) return {};
    auto mind = static_cast<size_t>(player_mind_index);
    // Minds and intents are matched by index, so the player's index has to lie within both lists.
    if (mind >= p.creature->minds.size() || mind >= p.creature->intents.size()) return {};
    p.mind = p.creature->minds[mind].get();
    p.intent = p.creature->intents[mind].get();
    if (!p.mind || !p.intent) return {};
    return p;
}

// top, step and bottom are positions in combat_layout, not pixels; the pixel values are looked up
// here and passed on in the order step, top, bottom.
int32_t combat_limit(int rows, int top, int step, int bottom) {
    const int32_t* layout = screen_layout.combat_layout;
    return combat_list_scroll_limit(rows, layout[step], layout[top], layout[bottom]);
}

bool has_natural_attack(const BodyComponent* component) { return component && component->attack; }

// A distinct held thing or a body part or adjunct with natural attacks, in the order the screen
// lists strikers.
void collect_strikers(CombatOptionsScreen& screen, CreatureEntry& entry, Creature& creature) {
    for (const auto& grasp : creature.grasps.grasps) {
        if (!grasp) continue;
        for (const auto& held : grasp->held) {
            if (!held) continue;
            // The screen gets its own copy, so trimming the reference below does not alter what
            // the grasp holds.
            auto copy = std::make_unique<ThingRef>(*held);
            if (copy->kind == THING_ITEM) {
                // The whole item, not the component the grasp happens to hold it by.
                ItemInstance* item = copy->item;
                // The item pointer is saved first and put back after the reset, which would
                // otherwise lose it.
                reset_thing_ref(*copy);
                copy->item = item;
            }
            // One item held in two grasps gives one row. The comparison works because both
            // references were first reduced to the whole item, even if the hands hold different
            // components.
            bool listed = std::any_of(screen.candidates.begin(), screen.candidates.end(),
                                      [&](const auto& c) { return thing_refs_equal(*c, *copy); });
            if (!listed) screen.candidates.push_back(std::move(copy));
        }
    }
    const CreatureBody& body = *creature.body;
    // Empty slots are skipped but still counted, so the stored part number stays the index into
    // the body's parts.
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const BodyPart* part = body.parts.parts[p].get();
        if (!part) continue;
        auto add = [&](int16_t adjunct) {
            auto ref = std::make_unique<ThingRef>();
            ref->kind = THING_CREATURE;
            ref->creature = &entry;
            ref->part = static_cast<int16_t>(p);
            ref->adjunct = adjunct;
            screen.candidates.push_back(std::move(ref));
        };
        // Adjunct -1 stands for the part itself; it is listed ahead of its adjuncts. No duplicate
        // test is needed, as each part and adjunct pair comes up once.
        if (has_natural_attack(component_definition(body, static_cast<int32_t>(p), -1))) add(-1);
        for (size_t a = 0; a < part->adjuncts.size(); ++a)
            if (has_natural_attack(component_definition(body, static_cast<int32_t>(p), static_cast<int32_t>(a))))
                add(static_cast<int16_t>(a));
    }
}

}  // namespace

int32_t combat_list_scroll_limit(int32_t rows, int32_t row_step, int32_t list_top, int32_t list_bottom) {
    // With step 12, top 100 and bottom 250, up to 250 - 100 - 10 + 12 = 152 pixels fit. Twelve
    // rows take 144 and give 0; twenty take 240 and give 240 - 250 - 12 + 10 + 100 = 88, exactly
    // the excess over 152.
    int32_t height = rows * row_step;
    if (height <= list_bottom - list_top - 10 + row_step) return 0;  // the whole list fits
    return height - list_bottom - row_step + 10 + list_top;
}

void open_status_screen() { push_screen(SCREEN_STATUS, new ScreenPlaceholder); }
void open_options_screen() { push_screen(SCREEN_OPTIONS, new ScreenPlaceholder); }
void open_social_screen() { push_screen(SCREEN_SOCIAL, new ScreenPlaceholder); }
void open_quests_screen() { push_screen(SCREEN_QUESTS, new ScreenPlaceholder); }
void open_help_screen() { push_screen(SCREEN_HELP, nullptr); }

void open_manipulate_screen() {
    auto* screen = new ManipulateScreen;
    // The lists are filled before the screen is pushed, so it is never on the stack without them.
    open_manipulate_lists(*screen);
    push_screen(SCREEN_MANIPULATE, screen);
}

void open_movement_options_screen() {
    PlayerParts p = player_parts();
    if (!p.creature) return;
    open_movement_options(*p.creature->body, player_index, *p.intent);
}

void open_combat_options_screen() {
    PlayerParts p = player_parts();
    if (!p.creature) return;
    auto* screen = new CombatOptionsScreen;
    // These point at the player's live records, so the records have to stay in place for as long
    // as the screen uses them.
    screen->strikes = &p.intent->strike_options;
    screen->skills = &p.mind->skills;
    screen->body = p.creature->body.get();
    screen->creature = p.entry->handle.get();
    screen->intent = p.intent;
    screen->grasps = &p.creature->grasps;
    screen->aim_weights = p.intent->attack_category_weights;
    screen->aim_exclusive = p.intent->attack_category_flags;

    screen->strike_scroll_limit = combat_limit(static_cast<int>(p.intent->strike_options.size()), COMBAT_STRIKE_TOP,
                                               COMBAT_STRIKE_STEP, COMBAT_STRIKE_BOTTOM);
    // Only fighting styles count toward the limit; counting every skill would let the list scroll
    // past its last row.
    int styles = 0;
    for (const auto& skill : p.mind->skills)
        if (skill && skill->kind == SKILL_FIGHTING_STYLE && key_subkind(skill->key) == STYLE_SKILL_STYLE) ++styles;
    screen->style_scroll_limit = combat_limit(styles, COMBAT_STYLE_TOP, COMBAT_STYLE_STEP, COMBAT_STYLE_BOTTOM);

    // Has to run before the next limit is computed, which depends on the number of candidates
    // found.
    collect_strikers(*screen, *p.entry, *p.creature);
    screen->candidate_scroll_limit = combat_limit(static_cast<int>(screen->candidates.size()), COMBAT_CANDIDATE_TOP,
                                                  COMBAT_CANDIDATE_STEP, COMBAT_CANDIDATE_BOTTOM);
    push_screen(SCREEN_COMBAT_OPTIONS, screen);
}

void open_inventory_screen() {
    PlayerParts p = player_parts();
    if (!p.creature) return;
    CreatureBody& body = *p.creature->body;
    open_inventory(1, player_index, p.creature->grasps, body.parts, body.part_definition_source);
}

void open_travel_screen() {
    auto* screen = new TravelScreen;
    screen->detail = 'a';
    screen->moved = 0;
    screen->zoom = 30;
    screen->last_tick = app_hooks.tick_count();
    screen->finished = 0;
    push_screen(SCREEN_TRAVEL, screen);
    // Each area grid present gets its map mesh built on every opening; empty slots are skipped.
    for (auto& grid : active_area.area_grids)
        if (grid) build_area_map_mesh(active_area, *grid);
}

void open_abilities_screen() {
    PlayerParts p = player_parts();
    if (!p.creature) return;
    auto* screen = new AbilitiesScreen;
    // A row keeps the source list (0 body, 1 mind) and the index in that unfiltered list, not a
    // pointer. Row {1, 2} is the mind's third ability, even if the first two were left out.
    auto add_usable = [&](const std::vector<std::unique_ptr<CreatureAbility>>& list, int16_t source) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->ability && list[i]->ability->type == ABILITY_INNATE_POWER)
                screen->rows.push_back(std::make_unique<CharacterRow>(CharacterRow{source, static_cast<int32_t>(i)}));
    };
    add_usable(p.creature->body->abilities, 0);
    add_usable(p.mind->abilities, 1);
    const int32_t* layout = screen_layout.abilities_layout;
    // Ten rows of step 20 with the top at 60 give 200 - 60 - 40 = 100; two rows give -60, which
    // the clamp turns into 0.
    int32_t limit = static_cast<int32_t>(screen->rows.size()) * layout[ABILITIES_ROW_STEP] - layout[ABILITIES_LIST_TOP] - 40;
    screen->scroll = 0;
    // Clamped before narrowing, since a longer list would otherwise wrap in the int16 field.
    screen->scroll_limit = static_cast<int16_t>(std::clamp<int32_t>(limit, 0, INT16_MAX));
    push_screen(SCREEN_ABILITIES, screen);
}
