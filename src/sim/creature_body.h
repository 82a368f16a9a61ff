// A creature's living body: a live copy of its caste's body definition, one BodyPart per part
// definition and one BodyAdjunct per adjunct definition, each down to every tissue layer and
// growth, with the body's blood, conditions, attributes, poses, colours and meshes.
// Tissue is addressed by (part, adjunct or -1, layer or -1, growth or -1); nothing is ever
// removed from these vectors (destroyed tissue is only marked gone), so indices stay valid for
// the body's life.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "defs/species.h"
#include "items/tie_record.h"
#include "render/creature_model.h"
#include "render/mesh_slot.h"
#include "sim/creature_ability.h"
#include "sim/skill_record.h"
#include "sim/wound.h"
#include "stock/material.h"

// One growth on a tissue layer.
struct GrowthState {
    int16_t amount = 0;  // from the growth definition; 0 once destroyed
    int16_t spare = 0;
    int32_t temperature = 0;  // tenths of a kelvin
    int32_t heat_store = 0;
};

// Something attached to a layer state; each owns one buffer. Nothing fills these yet.
struct LayerAttachment {
    std::vector<uint8_t> buffer;
};

// One tissue layer of a part or adjunct.
struct LayerState {
    std::vector<std::unique_ptr<GrowthState>> growths;  // one per growth definition, in order
    uint8_t gone = 0;
    std::vector<std::unique_ptr<LayerAttachment>> attachments;  // not copied
    int32_t temperature = 0;  // tenths of a kelvin
    int32_t heat_store = 0;
};

// Bits of ComponentState::texture_flags.
constexpr uint8_t TEXTURE_NAME_OWNED = 0x01;

// The live state of a part's or an adjunct's component.
struct ComponentState {
    TieList attachments;  // the items tied on here; not copied
    uint8_t spare_flag = 0;
    uint8_t primary_stance = 0;  // the body stands on this part or adjunct
    uint8_t gone = 0;            // destroyed or severed
    int16_t model_part = 0;      // the part's index in the model template
    uint8_t model_flag = 0;
    int16_t connection_location = 0;
    double size = 0;
    int32_t extra_word = 0;  // copied with the state
    std::vector<std::unique_ptr<LayerState>> layers;  // one per tissue layer, in order
    // Condition caches; -1.0 means not computed.
    std::vector<std::unique_ptr<double>> function_caches;  // one per function entry
    double movement_cache = -1.0;
    double nerve_cache = -1.0;
    double third_cache = -1.0;  // temperature regulation factor
    uint8_t texture_flags = 0;  // TEXTURE_NAME_OWNED
    int32_t texture_variant = -1;  // the component's custom texture drawn by weight, -1 none
    OwnedText texture_name;
};

struct BodyAdjunct {
    int16_t definition = 0;  // index of its AdjunctDef in its part definition
    ComponentState state;
};

struct BodyPart {
    int16_t definition = 0;  // index of its BodyPartDef in the part definition source
    int16_t parent = -1;     // index in the body's parts, -1 for the root
    std::vector<std::unique_ptr<BodyAdjunct>> adjuncts;  // one per adjunct definition, in order
    ComponentState state;
};

// Bits of BodyPartTree::body_flags. Bits 0 to 6 are heat and reaction state, cleared with the
// condition caches.
constexpr int16_t BODY_REACTION_SETTLED = 0x02;  // the reaction check found nothing to do
constexpr int16_t BODY_STATE_FLAGS = 0x7F;
constexpr int16_t BODY_REGULATES_TEMPERATURE = 0x80;

struct BodyPartTree {
    // At creation one per part definition, in definition order; splitting branches appends more.
    std::vector<std::unique_ptr<BodyPart>> parts;
    // One cell per entry of the body definition's stance part and stance adjunct lists.
    std::vector<std::unique_ptr<int32_t>> first_copied_list;
    std::vector<std::unique_ptr<int32_t>> second_copied_list;
    RecordList<Tract> own_tracts;
    int16_t uses_own_tracts = 0;  // nonzero: tract walks use own_tracts
    int16_t body_flags = 0;       // BODY_* bits
    int32_t ambient_temperature = 0;
    int32_t last_word = 0;
};

enum MODEL_KIND : uint8_t {
    MODEL_FROM_TEMPLATE = 0,  // drawn from the caste's model template
    MODEL_OWN = 1,
    MODEL_OWN_WITH_TRACTS = 2,
};

constexpr int32_t FULL_ENERGY = 1000000;

struct CreatureBody {
    OwnedText name;  // the personal name; none for nameless bodies
    int32_t alive = 1;
    int32_t species = 0;
    int32_t caste = 0;
    int32_t serial = 0;  // from next_body_serial
    std::vector<std::unique_ptr<WoundRecord>> wounds;
    int32_t next_wound_id = 0;
    BodyPartTree parts;
    BodyDefinition* part_definition_source = nullptr;  // what the parts' definition indices name
    BodyDefinition* body_definition = nullptr;         // the caste's
    int32_t spilled_blood = 0;  // lost and not yet a pool
    int32_t blood = 0;
    int32_t full_blood = 0;
    double relative_size = 1.0;  // against the caste's standard
    double size_factor = 1.0;    // relative size to the power 0.333
    double model_height = 0;     // vertical extent of the model, x100
    double frame_length = 0;
    int32_t unconscious = 0;
    int32_t stunned = 0;
    int32_t nauseous = 0;
    int32_t shock = 0;  // 1 while in shock
    int32_t air_deficit = 0;
    int32_t low_circulation_count = 0;
    int32_t metabolism_deficit = 0;
    int32_t energy = FULL_ENERGY;
    AdvancingValue physical[3];  // PHYSICAL_ATTRIBUTE order
    std::vector<std::unique_ptr<CreatureAbility>> abilities;  // those attached to the body
    uint8_t condition_stale = 1;  // the condition caches must be rebuilt before use
    uint8_t mesh_stale = 0;
    uint8_t mesh_stale_second = 0;
    uint8_t textures_stale = 0;  // the body's own textures must be painted anew before drawing
    // Condition caches; -2.0 means not computed.
    float mobility_cache = -2.0f;
    float stance_cache = -2.0f;
    float third_cache = -2.0f;  // balance
    float pose_progress = 0;    // of the current animation step, 0 to 1
    float pose_rate = 0;        // added to the progress each tick
    uint8_t pose_looping = 0;
    int32_t pose_step = -1;  // into pose_sequence, -1 none
    std::vector<int32_t> pose_sequence;  // mesh-slot numbers of the current animation's poses
    std::vector<std::unique_ptr<ColourPattern>> colour_patterns;  // one per colour slot
    std::vector<std::unique_ptr<BodyTexture>> textures;  // a null entry: not built yet
    std::vector<std::unique_ptr<BodyTexture>> textures_second;
    uint8_t model_kind = MODEL_FROM_TEMPLATE;  // MODEL_KIND
    std::unique_ptr<CreatureModel> own_model;  // null for MODEL_FROM_TEMPLATE
    MeshSlot meshes[MESH_SLOT_COUNT];
    // Per model, derived from the model and never stored: the reach of its vertices and half its
    // height (render/body_pose.h), so the creature-hit test does not walk the vertices.
    std::vector<float> model_measures;
    std::vector<float> deformation_degrees;  // per deformation of each part with a model file
    std::vector<float> part_directions;      // x, y, z per part and adjunct with a model file
    float facing = 0;  // radians
    float target_facing = 0;
    std::vector<float> pose_facings;  // one per pose of the pose sequence
    std::vector<std::unique_ptr<MaterialRef>> material_references;  // reaction products held
};
