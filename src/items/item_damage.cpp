// Blows on components, breaking a component in two, damage totals and coatings.
#include <algorithm>
#include <cmath>
#include <string>

#include "items/item_instance.h"
#include "items/item_names.h"
#include "items/item_physics.h"
#include "platform/message_log.h"
#include "platform/random.h"

namespace {

// Returns null for an index out of range, and -1 counts as one. Callers that take -1 to mean the
// first component turn it into 0 before asking.
ItemComponent* component_at(ItemInstance& item, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= item.components.size()) return nullptr;
    return &item.components[static_cast<size_t>(index)];
}

// Relies on the made kinds being numbered in one unbroken run, so a kind added between these two
// counts as made.
bool is_made_kind(int16_t kind) { return kind >= COMPONENT_SIMPLE && kind <= COMPONENT_ADVANCED_CREATURE_REP; }

// Past this many doublings any finite force is infinite and past this many halvings it is 0,
// so a larger strike-value difference changes nothing but the time spent.
constexpr double MAX_FORCE_STEPS = 1100;

}  // namespace

// Turns a blow's force into a damage amount of 1 to 100 and stores it on the struck component.
// With index -1 the strike value and the damage entry are those of component 0, but the volume is
// still asked for with -1.
void damage_component(ItemInstance& item, int32_t index, const MaterialRef& striking, double force,
                      int16_t damage_kind, int16_t damage_form, int16_t sides) {
    const int32_t struck = index == -1 ? 0 : index;
    ItemComponent* component = component_at(item, struck);
    if (!component) return;
    const double diff = get_material_strike_value(striking) - get_component_strike_value(item, struck);
    // One doubling or halving per whole unit of difference, and one more for a started unit.
    const double steps = std::min(std::ceil(std::fabs(diff)), MAX_FORCE_STEPS);
    // A striking material ahead by 2.3 takes three steps, so a force of 10 becomes 80; behind by
    // 2.3, it becomes 1.25. Equal values leave the force alone.
    for (double step = 0; step < steps; ++step) force = diff > 0 ? force * 2 : force * 0.5;
    const double volume = item_volume(item, index);
    // A force of 80 on a volume of 4 gives 80 / 20 = 4. A volume of zero or less skips the
    // division and leaves the force as it is.
    if (volume > 0) force = force / (5 * volume);
    if (!(force >= 1)) return;  // also a force that is not a number
    // Capping before the cast keeps the value within 16 bits, even for an infinite force.
    // Fractions are dropped, so 3.9 counts as 3.
    const int16_t amount = static_cast<int16_t>(std::min(std::trunc(force), 100.0));

    // The message is logged before the kind is tested, so it also appears for components that
    // store no entry. An item without a class is named without its component.
    std::string text = "&cOThe ";
    if (item.class_index != -1) text += get_component_name(item, struck) + " of the ";
    text += get_item_name(item, false) + " is damaged.";
    add_log_message(text);

    if (!is_made_kind(component->kind)) return;
    DamageList* damage = component_data_damage(component->data);
    if (!damage) return;
    // Blows are never merged: two equal ones leave two entries, and get_component_damage adds them
    // up.
    auto entry = std::make_unique<DamageEntry>();
    entry->kind = damage_kind;
    entry->form = damage_form;
    entry->amount = amount;
    entry->sides = sides;
    damage->push_back(std::move(entry));
}

// Changes the force and the damage kind in place. The difference is taken the other way round from
// damage_component: here a positive value means the component is the stronger side.
void scale_blow_by_strike_values(const ItemInstance& item, int32_t index, const MaterialRef& striking, double& force,
                                 int16_t& damage_kind) {
    const double diff = get_component_strike_value(item, index) - get_material_strike_value(striking);
    // A component stronger by 4 lets through 0.5 - 0.18 = 0.32 of the force, and one weaker by 4
    // lets through 0.68. Beyond about 11 either way the limits of 0 and 0.99 apply.
    const double factor = diff == 0 ? 0.5 : std::clamp(0.5 - diff * 0.045, 0.0, 0.99);
    const double before = force;
    force = force * factor;
    // Equal strength leaves exactly half, which still cuts.
    if (force < before * 0.5 && (damage_kind == 1 || damage_kind == 3 || damage_kind == 4)) damage_kind = 0;
}

// Divides mass and damage between a component's data and a copy of it. All four pointers are
// tested before anything changes, so data lacking one of them is left whole on both sides.
void split_component(ComponentData& source, ComponentData& piece, int16_t kind) {
    if (!is_made_kind(kind)) return;
    MadeTail* source_made = component_data_made(source);
    MadeTail* piece_made = component_data_made(piece);
    DamageList* source_damage = component_data_damage(source);
    DamageList* piece_damage = component_data_damage(piece);
    if (!source_made || !piece_made || !source_damage || !piece_damage) return;

    // p is the source's share in percent. With draws of 0 to 98 it runs from 1 to 99, so neither
    // side gets all the mass: p = 30 splits a mass factor of 2.0 into 0.6 and 1.4.
    const int32_t p = random_below(99) + 1;
    const float whole = source_made->mass_factor;
    source_made->mass_factor = static_cast<float>(whole * p * 0.01);
    piece_made->mass_factor = static_cast<float>(whole * (1 - p * 0.01));
    // The two lists are copies of each other: entry i is the same damage on both sides.
    for (size_t i = source_damage->size(); i-- > 0;) {
        // Each entry is drawn separately and stays on one side only: with p = 30, a draw of 12
        // leaves it on the source and 45 leaves it on the piece. Going from the last entry down,
        // an erase never shifts the entries still to be visited, so i keeps matching in both
        // lists.
        const int32_t r = random_below(100);
        if (r < p) {
            if (i < piece_damage->size()) piece_damage->erase(piece_damage->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            source_damage->erase(source_damage->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Sums blow and state-change amounts, with notches only on request. The sum is not capped, so
// three blows of 60 give 180. Here -1 means the average over all components, not component 0 as in
// damage_component, and any other index out of range gives 0.
int32_t get_component_damage(const ItemInstance& item, int32_t index, bool count_notches) {
    auto total_of = [count_notches](const ItemComponent& component) {
        int32_t total = 0;
        const DamageList* damage = component_data_damage(component.data);
        if (!damage) return total;
        for (const auto& entry : *damage) {
            if (!entry) continue;
            if (entry->form == DAMAGE_FORM_BLOWS || entry->form == DAMAGE_FORM_STATE_CHANGE ||
                (count_notches && entry->form == DAMAGE_FORM_NOTCH))
                total += entry->amount;
        }
        return total;
    };
    if (index != -1) {
        if (index < 0 || static_cast<size_t>(index) >= item.components.size()) return 0;
        return total_of(item.components[static_cast<size_t>(index)]);
    }
    int32_t total = 0;
    for (const ItemComponent& component : item.components) total += total_of(component);
    // Components without damage count in the average too: 50, 0 and 25 give 25. The division drops
    // fractions, and the size test keeps an empty item from dividing by zero.
    if (item.components.size() > 1) total /= static_cast<int32_t>(item.components.size());
    return total;
}

// Takes ownership in every case: the coating is destroyed when the component is missing, is a body
// or has no coating list, and also when it is merged into an existing entry.
void add_component_coating(ItemInstance& item, int32_t index, std::unique_ptr<CoatingEntry> coating) {
    if (!coating) return;
    ItemComponent* component = component_at(item, index == -1 ? 0 : index);
    CoatingList* coatings =
        component && component->kind != COMPONENT_BODY ? component_data_coatings(component->data) : nullptr;
    if (!coatings) return;
    for (auto& existing : *coatings) {
        if (!existing || !material_refs_equal(existing->material, coating->material)) continue;
        // Merged amounts stop at the ends of the stored 16-bit range instead of wrapping.
        const int32_t sum = static_cast<int32_t>(existing->amount) + coating->amount;
        // The sum is formed in 32 bits first, so 30000 + 10000 is stored as 32767.
        existing->amount = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        return;
    }
    coatings->push_back(std::move(coating));
}
