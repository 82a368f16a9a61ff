/*
 * Keeps a body's list of notable features sorted from heaviest to lightest and looks up what a
 * clade adds to a feature's weight. A caller first gets the bonus from find_feature_bonus, adds it
 * to the weight it worked out, then hands the finished record to insert_ranked_feature, which
 * looks up nothing itself. The duplicate test compares two made records field by field, while the
 * modifier test checks one instance against stored ranges.
 */
#include "gen/body_plan_features.h"

#include <cstddef>

#include "defs/clade.h"
#include "defs/species.h"

bool same_ranked_feature(const RankedFeature& a, const RankedFeature& b) {
    // An empty slot never equals anything, so the duplicate scan can run over the unused tail of
    // the list.
    if (a.type == FEATURE_NONE || a.type != b.type || a.kind != b.kind) return false;
    auto keys_equal = [&](int first, int last) {
        for (int k = first; k <= last; ++k)
            if (a.keys[k] != b.keys[k]) return false;
        return true;
    };
    switch (a.kind) {
    case FEATURE_KIND_ADJUNCT_TEMPLATE:
        return a.keys[RANKED_KEY_ADJUNCT_TEMPLATE] == b.keys[RANKED_KEY_ADJUNCT_TEMPLATE] &&
               a.keys[RANKED_KEY_GROWTH_DEFINITION] == b.keys[RANKED_KEY_GROWTH_DEFINITION];
    case FEATURE_KIND_PART: return keys_equal(RANKED_KEY_BLOCK, RANKED_KEY_GROWTH_DEFINITION);
    case FEATURE_KIND_TISSUE: return keys_equal(RANKED_KEY_PART, RANKED_KEY_GROWTH);
    default: return true;
    }
}

void insert_ranked_feature(BodyDefinition& body, const RankedFeature& feature) {
    if (feature.weight == 0) return;
    // The first record of an identity stays, even when the later one is heavier.
    for (const RankedFeature& slot : body.features)
        if (same_ranked_feature(slot, feature)) return;
    const auto weight = static_cast<uint32_t>(feature.weight);
    for (size_t i = 0; i < body.features.size(); ++i) {
        const RankedFeature& slot = body.features[i];
        // Equal weights stay ahead of the newcomer. A negative weight compares as a huge unsigned
        // number, so -1 ranks above 1000.
        if (slot.type != FEATURE_NONE && static_cast<uint32_t>(slot.weight) >= weight) continue;
        // Shifts from the back so that each slot is copied down before it is overwritten.
        for (size_t k = body.features.size() - 1; k > i; --k) body.features[k] = body.features[k - 1];
        body.features[i] = feature;
        return;
    }
}

// The ten match fields at the start of a modifier's data, little-endian int16 in key order.
static int16_t modifier_key(const CladeExtraRecord& record, int key) {
    // Key 3 is read from bytes 6 and 7; the bytes FF FF come out as -1.
    const auto low = static_cast<unsigned>(record.data[static_cast<size_t>(2 * key)]);
    const auto high = static_cast<unsigned>(record.data[static_cast<size_t>(2 * key + 1)]);
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

static bool modifier_matches(const CladeExtraRecord& record, const FeatureMatch& match) {
    auto within = [&](int low_key, int value) {
        return modifier_key(record, low_key) <= value && value <= modifier_key(record, low_key + 1);
    };
    switch (match.kind) {
    case FEATURE_KIND_ADJUNCT_TEMPLATE:
        return modifier_key(record, RANKED_KEY_ADJUNCT_TEMPLATE) == match.adjunct_template &&
               modifier_key(record, RANKED_KEY_GROWTH_DEFINITION) == match.growth_definition;
    case FEATURE_KIND_PART:
        return modifier_key(record, RANKED_KEY_BLOCK) == match.block &&
               modifier_key(record, RANKED_KEY_MEMBER) == match.member &&
               within(RANKED_KEY_NODE_COPY_LOW, match.node_copy) &&
               within(RANKED_KEY_MEMBER_COPY_LOW, match.member_copy) &&
               within(RANKED_KEY_NODE_RUNNING_LOW, match.node_running) &&
               modifier_key(record, RANKED_KEY_GROWTH_DEFINITION) == match.growth_definition;
    default: return true;
    }
}

int32_t find_feature_bonus(const Clade* clade, const FeatureMatch& match, int16_t type) {
    if (!clade) return 0;
    int32_t bonus = 0;
    // Bonuses do not add up: a later match replaces an earlier one, even with a weight of 0.
    for (const auto& record : clade->extra_records)
        if (record && record->kind == match.kind && record->type == type && modifier_matches(*record, match))
            bonus = record->weight;
    return bonus;
}
