// Test helper: item class (.itm) and wield tree (.iwt) files built byte by byte from the
// documented layouts, with sample contents whose every value differs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stock/fixture_builder.h"

struct RestrictionFixture {
    int type;
    int component;
    int64_t value_a;
    int64_t value_b;
};

struct ItemClassFixture {
    std::string name;
    std::vector<RestrictionFixture> restrictions;
    std::vector<std::string> component_names;
    int grasp_component;
    int attack_component;
    int64_t wield_type;
    int64_t work_over_combat;  // stored only after 45005
};

// A class record in the layout of `version`.
inline FixtureBytes item_class_record(const ItemClassFixture& c, int32_t version) {
    FixtureBytes b;
    b.short_text(c.name).i32(static_cast<int64_t>(c.restrictions.size()));
    for (const RestrictionFixture& r : c.restrictions) b.i16(r.type).i16(r.component).i32(r.value_a).i32(r.value_b);
    b.i16(static_cast<int>(c.component_names.size()));
    for (const std::string& n : c.component_names) b.short_text(n);
    b.i16(c.grasp_component).i16(c.attack_component).i32(c.wield_type);
    if (version > 45005) b.i32(c.work_over_combat);
    return b;
}

// Two classes: a full one (with an empty component name), and one with an empty name, no
// restrictions and no component names.
inline std::vector<ItemClassFixture> sample_item_classes() {
    return {{"Shortsword",
             {{0, 0, 3, -7}, {3, 1, 120, 450}, {24, 2, 9, 70001}},
             {"blade", "hilt", ""},
             1,
             2,
             5,
             1},
            {"", {}, {}, 3, -1, 4, 0}};
}

// A whole .itm file of `version`: the material class list only from 45100, then the wield
// tree list.
inline std::vector<uint8_t> item_class_file(int32_t version, const std::vector<ItemClassFixture>& classes,
                                            std::initializer_list<std::string> material_class_files = {"metals", ""},
                                            std::initializer_list<std::string> wield_tree_files = {"arms"}) {
    FixtureBytes b;
    b.i32(version).i32(static_cast<int64_t>(classes.size()));
    for (const ItemClassFixture& c : classes) b.append(item_class_record(c, version));
    if (version >= 45100) b.names(material_class_files);
    b.names(wield_tree_files);
    return b.bytes;
}

struct WieldNodeFixture {
    int64_t parent;
    std::string name;
};

// Five nodes, one with an empty name: Weapons <- Blades <- Swords, Weapons <- "" <- Clubs.
inline std::vector<WieldNodeFixture> sample_wield_nodes() {
    return {{-1, "Weapons"}, {0, "Blades"}, {1, "Swords"}, {0, ""}, {3, "Clubs"}};
}

inline std::vector<uint8_t> wield_tree_file(int32_t version, const std::vector<WieldNodeFixture>& nodes) {
    FixtureBytes b;
    b.i32(version).i32(static_cast<int64_t>(nodes.size()));
    for (const WieldNodeFixture& n : nodes) b.i32(n.parent).short_text(n.name);
    return b.bytes;
}
