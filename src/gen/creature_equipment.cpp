/*
 * Measures a finished creature, arms it and trains its defence. The measurements read the posed
 * meshes and the part list; the starting items then go into grasps stored in the creature, and the
 * weapon's strike option points back into those grasps. Skills are written to the creature's first
 * mind. Where a body plan, a mind or a second contact is lacking, the steps that depend on it are
 * skipped and the others still run.
 */
#include "gen/creature_equipment.h"

#include <cmath>
#include <memory>

#include "gen/creature_training.h"
#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "items/item_making.h"
#include "platform/random.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "sim/skills.h"

namespace {

// The slot whose posed vertices give the model's height.
constexpr int HEIGHT_MESH_SLOT = 3;

// The height counts only bodies whose caste template has textures (one that built a model).
bool template_has_textures(const ModelTemplate& model) { return !model.part_textures.empty(); }

// Part indices are resolved against part_definition_source, not body_definition, so a body without
// that source gets null here and zero reach for its parts.
const BodyComponent* part_component(const CreatureBody& body, const BodyPart& part) {
    const BodyDefinition* source = body.part_definition_source;
    if (!source || part.definition < 0 || static_cast<size_t>(part.definition) >= source->parts.size()) return nullptr;
    return &source->parts[static_cast<size_t>(part.definition)]->component;
}

// Only the three long shapes have a length field to read; for others the length stays 0, which
// part_reach takes as a plain shape.
double own_reach(const CreatureBody& body, const BodyPart& part) {
    const BodyComponent* component = part_component(body, part);
    if (!component) return 0;
    float length = 0;
    switch (component->shape_kind) {
        case SHAPE_APPENDAGE: length = get_shape_field(component->shape, APPENDAGE_SHAPE.length_to_width); break;
        case SHAPE_SPIKE: length = get_shape_field(component->shape, SPIKE_SHAPE.length_to_width); break;
        case SHAPE_BRANCH: length = get_shape_field(component->shape, BRANCH_SHAPE.length_to_width); break;
        default: break;
    }
    return part_reach(component->size, component->shape_kind, length);
}

SkillList* first_skills(CreatureHandle& handle) {
    Creature* creature = handle.creature.get();
    if (!creature || creature->minds.empty()) return nullptr;
    return &creature->minds.front()->skills;
}

// A grasp of the body plan's grasp entry holding a new item of the class; null (and no item)
// when the class does not exist.
Grasp* grasp_new_item(CreatureHandle& handle, CreatureEntry* entry, const BodyContact& contact, int32_t class_index) {
    if (class_index < 0 || static_cast<size_t>(class_index) >= item_classes.size() ||
        !item_classes[static_cast<size_t>(class_index)])
        return nullptr;
    Creature& creature = *handle.creature;
    CreatureBody& body = *creature.body;
    const BodyDefinition& definition = *body.body_definition;
    const ItemClass& item_class = *item_classes[static_cast<size_t>(class_index)];
    auto grasp = std::make_unique<Grasp>();
    init_grasp(*grasp);
    grasp->mode = GRASP_HELD;
    grasp->grip = GRIP_TIGHT;
    grasp->defending = 1;
    grasp->supporting = 0;
    for (size_t i = 0; i < contact.member_parts.size(); ++i) {
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_CREATURE;
        holder->creature = entry;
        holder->part = static_cast<int16_t>(contact.member_parts[i]);
        holder->adjunct = i < contact.member_adjuncts.size() ? static_cast<int16_t>(contact.member_adjuncts[i]) : -1;
        grasp->grasping.push_back(std::move(holder));
    }
    ItemInstance* item = nullptr;
    make_item_from_class(item, item_class, class_index, definition.body_temperature, &definition, body.species,
                         body.caste, nullptr, nullptr);
    auto held = std::make_unique<ThingRef>();
    held->kind = THING_ITEM;
    held->item = item;
    held->components[0] = item_class.grasp_component;
    grasp->held.push_back(std::move(held));
    return attach_grasp(creature.grasps, &body, std::move(grasp), false);
}

}  // namespace

// Only vertices named by the face list count, so unused ones cannot stretch the result. A lowest z
// of -0.1 and a highest of 1.7 give about 1.8 x 100 = 180.
double model_height_of(const std::vector<int32_t>& face_offsets, const std::vector<float>& vertices) {
    bool marked = false;
    float lowest = 0, highest = 0;
    for (int32_t offset : face_offsets) {
        // An offset outside the list names no vertex of this slot.
        if (offset < 0 || static_cast<size_t>(offset) + 2 >= vertices.size()) continue;
        const float z = vertices[static_cast<size_t>(offset) + 2];
        // The first vertex sets both ends. Starting from 0 instead would make a span of 0.5 to 1.7
        // read as 170 and not 120.
        if (!marked || z < lowest) lowest = z;
        if (!marked || z > highest) highest = z;
        marked = true;
    }
    if (!marked) return 0;
    const double height = (static_cast<double>(highest) - lowest) * 100;
    return height < 0 ? 0 : height;
}

// Mesh slot 3 must be filled before this call. A body marked as having its own model but holding
// none gets an empty face list, and so height 0.
double measure_model_height(const CreatureBody& body) {
    if (!body.body_definition || !template_has_textures(body.body_definition->model)) return 0;
    static const std::vector<int32_t> no_faces;
    const std::vector<int32_t>& faces = body.model_kind == MODEL_FROM_TEMPLATE ? body.body_definition->model.face_corners
                                        : body.own_model                      ? body.own_model->face_corners
                                                                              : no_faces;
    return model_height_of(faces, body.meshes[HEIGHT_MESH_SLOT].vertices);
}

// Size 1000 gives a base of about 9.98. A length value of 8 stretches that by 8 / 8^0.333, about
// 4.0, to about 39.9; a value of 1 changes nothing.
double part_reach(double size, int16_t shape_kind, float length_to_width) {
    // A negative size would make the root a NaN and the frame length with it.
    if (size <= 0) return 0;
    const double base = std::pow(size, 0.333);
    const bool long_shape = shape_kind == SHAPE_APPENDAGE || shape_kind == SHAPE_SPIKE || shape_kind == SHAPE_BRANCH;
    // A length of 0 or less would divide 0 by 0; such a part reaches as a plain one.
    if (!long_shape || length_to_width <= 0) return base;
    const double length = length_to_width;
    return length * base / std::pow(length, 0.333);
}

double measure_frame_length(const CreatureBody& body) {
    const auto& parts = body.parts.parts;
    if (parts.empty()) return 0;
    std::vector<double> passed(parts.size(), 0.0);
    std::vector<double> reach(parts.size(), 0.0);
    // Walks from the last part to the first, so parts must stand after their parents in the list:
    // by the time a part is reached, its children have passed up their longest chain. The parent >
    // 0 test leaves the root out, because its branches are ranked separately below.
    for (size_t i = parts.size(); i-- > 0;) {
        reach[i] = passed[i] + own_reach(body, *parts[i]);
        const int16_t parent = parts[i]->parent;
        if (parent > 0 && static_cast<size_t>(parent) < parts.size() && reach[i] > passed[static_cast<size_t>(parent)])
            passed[static_cast<size_t>(parent)] = reach[i];
    }
    double largest = 0, second = 0;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i]->parent != 0) continue;
        // A new largest pushes the old one down to second. Root children reaching 5, 3 and 4 leave
        // 5 and 4; with a root reach of 2 and size factor 1 the length is (4 + 2 + 5) x 12 = 132.
        if (reach[i] > largest) {
            second = largest;
            largest = reach[i];
        } else if (reach[i] > second) {
            second = reach[i];
        }
    }
    const double length = (second + own_reach(body, *parts[0]) + largest) * body.size_factor * 12;
    return length < 0 ? 0 : length;
}

// The weapon goes to contact 1 and is made before the second item, which goes to contact 0; with
// fewer than two contacts neither is made. A missing weapon class skips just the weapon, its
// strike option and its training.
void give_starting_equipment(CreatureHandle& handle, CreatureEntry* entry) {
    Creature* creature = handle.creature.get();
    if (!creature || !creature->body || !creature->body->body_definition || !first_skills(handle)) return;
    const BodyDefinition& definition = *creature->body->body_definition;
    if (definition.contacts.size() < 2) return;
    if (Grasp* grasp = grasp_new_item(handle, entry, *definition.contacts[1], STARTING_WEAPON_CLASS)) {
        ThingRef& held = *grasp->held.front();
        ItemInstance& weapon = *held.item;
        auto option = std::make_unique<StrikeOption>();
        option->kind = STRIKE_MELEE;
        option->melee.held.item = &weapon;
        option->melee.held.component = item_classes[static_cast<size_t>(STARTING_WEAPON_CLASS)]->attack_component;
        // The option keeps raw pointers to the creature's grasp list, the grasp and its held
        // reference, so these must stay in place for as long as the option is used.
        option->melee.held.grasp_set = &creature->grasps;
        option->melee.held.grasp = grasp;
        option->melee.held.held = &held;
        option->melee.natural = 0;
        option->melee.force_percent = 100;
        option->frequency = 60;
        option->exclusive = 1;
        add_creature_strike_option(handle, 0, std::move(option));
        add_wielding_skills(weapon.id, 100 + random_below(100), *first_skills(handle));
        learn_held_item_style(handle, weapon);
    }
    grasp_new_item(handle, entry, *definition.contacts[0], STARTING_SECOND_ITEM_CLASS);
}

void add_defensive_skills(CreatureHandle& handle) {
    SkillList* skills = first_skills(handle);
    if (!skills) return;
    struct Defence {
        int32_t kind;
        uint16_t rust_rate, demote_rate, cost_factor;
    };
    static constexpr Defence DEFENCES[] = {
        {SKILL_GUARDING, 2000, 2000, 2300},
        {SKILL_DODGING, 3000, 3000, 1800},
        {SKILL_FEINTING, 2000, 2000, 3000},
        {SKILL_DISARMING, 2000, 2000, 4000},
    };
    // One draw of 100 to 199 per entry, in table order, so reordering the table changes which
    // skill gets which draw.
    for (const Defence& defence : DEFENCES) {
        SkillRecord skill;
        skill.kind = defence.kind;
        skill.value.rust_rate = defence.rust_rate;
        skill.value.demote_rate = defence.demote_rate;
        skill.value.cost_factor = defence.cost_factor;
        SkillRecord& record = *(*skills)[static_cast<size_t>(find_or_add_skill(skill, *skills))];
        advance_skill(record.value, 100 + random_below(100), SKILL_MAXIMUM);
    }
}

void equip_new_creature(CreatureHandle& handle, CreatureEntry* entry) {
    Creature* creature = handle.creature.get();
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    body.model_height = measure_model_height(body);
    body.frame_length = measure_frame_length(body);
    give_starting_equipment(handle, entry);
    add_defensive_skills(handle);
    // Comes last because it needs the grasps that give_starting_equipment has attached.
    update_held_item_placements(body, creature->grasps, -1, -1);
}
