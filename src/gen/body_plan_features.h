// The 25 ranked-feature slots of a generated body (its most notable parts, adjuncts, growths
// and caste sizes, heaviest first) and the bonuses a clade's feature modifiers add to them.
#pragma once

#include <cstdint>

struct BodyDefinition;
struct Clade;
struct RankedFeature;

// Where the match fields sit among RankedFeature::keys (and among the ten int16 at the start of
// a clade feature modifier's data). A range pair holds (low, high); a made feature stores the
// instance it stands for as such a pair.
enum RANKED_FEATURE_KEY : int {
    RANKED_KEY_ADJUNCT_TEMPLATE = 0,  // kind 1
    RANKED_KEY_BLOCK = 1,             // kind 2: the component set
    RANKED_KEY_MEMBER = 2,
    RANKED_KEY_NODE_COPY_LOW = 3,
    RANKED_KEY_NODE_COPY_HIGH = 4,
    RANKED_KEY_MEMBER_COPY_LOW = 5,
    RANKED_KEY_MEMBER_COPY_HIGH = 6,
    RANKED_KEY_NODE_RUNNING_LOW = 7,
    RANKED_KEY_NODE_RUNNING_HIGH = 8,
    RANKED_KEY_GROWTH_DEFINITION = 9,  // -1 none
    RANKED_KEY_PART = 10,
    RANKED_KEY_ADJUNCT = 11,  // -1 the part itself
    RANKED_KEY_LAYER = 12,    // -1 none
    RANKED_KEY_GROWTH = 13,   // -1 none
};

enum RANKED_FEATURE_KIND : uint8_t {
    FEATURE_KIND_CASTE = 0,
    FEATURE_KIND_ADJUNCT_TEMPLATE = 1,
    FEATURE_KIND_PART = 2,  // a body part or an adjunct made from a structure member
    FEATURE_KIND_TISSUE = 3,
};

enum RANKED_FEATURE_TYPE : int16_t {
    FEATURE_NONE = 0,  // an empty slot
    FEATURE_SIZE = 1,
    FEATURE_NOTABILITY = 2,
    FEATURE_WEAPON = 3,
    FEATURE_CASTE_SIZE = 4,
};

// Kinds equal and both types equal and non-zero; then kind 1 compares the adjunct template and
// growth definition, kind 2 the block, member, copy and running fields (keys 1 to 9), kind 3
// the part, adjunct, layer and growth; other kinds nothing more.
bool same_ranked_feature(const RankedFeature& a, const RankedFeature& b);
// Enters the feature before the first slot that is empty or lighter (weights compared as
// unsigned 32-bit numbers); later slots move down and the last drops off. A weight of 0, a
// feature already present (same_ranked_feature), or no qualifying slot changes nothing.
void insert_ranked_feature(BodyDefinition& body, const RankedFeature& feature);

// The instance a clade feature modifier is matched against.
struct FeatureMatch {
    uint8_t kind = FEATURE_KIND_PART;
    int16_t adjunct_template = -1;  // kind 1
    int16_t block = 0;              // kind 2
    int16_t member = 0;
    int16_t node_copy = 0;
    int16_t member_copy = 0;
    int16_t node_running = 0;
    int16_t growth_definition = -1;  // -1: the part or adjunct itself
};

// The weight of the last feature modifier of the clade of this kind and feature type that
// matches: kind 0 needs nothing more; kind 1 the adjunct template; kind 2 the block and member
// with the three indices inside their ranges; both also the growth definition. 0 when none
// matches or there is no clade.
int32_t find_feature_bonus(const Clade* clade, const FeatureMatch& match, int16_t type);
