// Universe files (save/<name>.uni): every section in file order, the world hierarchy as counts
// and seeds per node rather than every byte.
#include <cstdio>
#include <string>
#include <vector>

#include "dump.h"
#include "dump_print.h"
#include "platform/binary_io.h"
#include "platform/game_files.h"
#include "save/universe_file_format.h"

namespace {

// Prints the number of entries, then one line per entry a level deeper that begins with the same
// label. The values of an entry are only counted, not listed.
void print_population(int depth, const std::string& label, const PopulationList& list) {
    print_field(depth, label, list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const PopulationParams& p = *list[i];
        // The * takes the field width from the arguments and pads an empty string to it, so the
        // indentation is part of the same call: depth 1 gives 2 * (1 + 1) = 4 spaces.
        std::printf("%*s%s %zu: kind %d index %d flags %d members %d sizes %d/%d groups %d %d %d %d %d values %zu\n",
                    2 * (depth + 1), "", label.c_str(), i, p.kind, p.index, p.flags, p.member_count, p.size_class,
                    p.size_class_copy, p.group_counts[0], p.group_counts[1], p.group_counts[2], p.group_counts[3],
                    p.group_counts[4], p.values.size());
    }
}

// Prints effect rows as formulas without evaluating them, for a style, a school or a technique.
// Row numbers start at 0 for each owner, and an empty vector prints nothing.
void print_rows(int depth, const std::vector<StyleEffectRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const StyleEffectRow& r = rows[i];
        // minimum_level is passed twice, as the starting level and inside the formula. Minimum 3,
        // multiplier 2, divisor 4 and base 5 read "from level 3: (level - 3) * 2 / 4 + 5".
        std::printf("%*srow %zu: kind %d from level %u: (level - %u) * %d / %d + %d, strike kind %u\n", 2 * depth, "",
                    i, r.effect_kind, r.minimum_level, r.minimum_level, r.multiplier, r.divisor, r.base,
                    r.override_kind);
    }
}

void print_style(int depth, size_t index, const FightingStyle& s) {
    print_heading(depth, "style", static_cast<int64_t>(index));
    print_field(depth + 1, "name", s.name);
    print_field(depth + 1, "natural", s.natural);
    // The value of natural decides which requirement is printed: held for 0, natural_requirement
    // for 1. Any other value gets no requirement line, and the "natural" line above is then the
    // only clue to why.
    if (s.natural == 0) {
        std::printf("%*srequirement: kind %u wield node %d item class %d item id %d\n", 2 * (depth + 1), "",
                    s.held.kind, s.held.wield_node, s.held.item_class, s.held.item_id);
    } else if (s.natural == 1) {
        std::printf("%*srequirement: kind %u value %d caste %d body serial %d\n", 2 * (depth + 1), "",
                    s.natural_requirement.kind, s.natural_requirement.value, s.natural_requirement.caste,
                    s.natural_requirement.body_serial);
    }
    print_field(depth + 1, "cost factor", s.cost_factor);
    for (size_t i = 0; i < s.schools.size(); ++i) {
        print_heading(depth + 1, "school", static_cast<int64_t>(i));
        print_field(depth + 2, "name", s.schools[i].name);
        print_field(depth + 2, "cost factor", s.schools[i].cost_factor);
        print_rows(depth + 2, s.schools[i].effect_rows);
    }
    for (size_t i = 0; i < s.techniques.size(); ++i) {
        print_heading(depth + 1, "technique", static_cast<int64_t>(i));
        print_field(depth + 2, "name", s.techniques[i].name);
        print_field(depth + 2, "cost factor", s.techniques[i].cost_factor);
        print_field(depth + 2, "attack kind", s.techniques[i].attack_kind);
        print_rows(depth + 2, s.techniques[i].effect_rows);
    }
    // The style's own rows come last, at depth + 1. Rows of schools and techniques sit at depth +
    // 2, so the indentation shows which owner a row belongs to.
    print_rows(depth + 1, s.effect_rows);
}

// Prints a world as two separate trees, all cells first and then all infos. The leading spaces are
// written into the format strings and assume a world heading at depth 0, so moving the heading
// means changing those strings too.
void print_world(size_t index, const World& w) {
    print_heading(0, "world", static_cast<int64_t>(index));
    print_field(1, "seed", w.seed);
    std::printf("  extents: regions %d %d %d, areas %d %d %d, local cells %d %d %d, blocks %d %d %d\n", w.regions.x,
                w.regions.y, w.regions.z, w.areas_per_region.x, w.areas_per_region.y, w.areas_per_region.z,
                w.locals_per_area.x, w.locals_per_area.y, w.locals_per_area.z, w.blocks_per_local.x,
                w.blocks_per_local.y, w.blocks_per_local.z);
    std::printf("  terrain: corners %d..%d heights %d..%d amplitudes %d %d %d %d\n", w.corner_low, w.corner_high,
                w.height_minimum, w.height_maximum, w.world_amplitude, w.region_amplitude, w.area_amplitude,
                w.local_amplitude_base);
    print_field(1, "land reshape", w.land_reshape);
    print_field(1, "terrain grids", w.terrain_grids);
    print_field(1, "gravity", w.gravity);
    print_population(1, "population", w.population);
    // Cells nest as region, area and local, and are numbered within their parent, so "local cell
    // 0" can occur under many area cells. The count that ends a region or area line is the number
    // of child entries that follow; stored objects of a local cell are only counted.
    for (size_t r = 0; r < w.region_cells.size(); ++r) {
        const RegionCell& rc = *w.region_cells[r];
        std::printf("  region cell %zu: %d %d %d seed %d, %zu area cells\n", r, rc.x, rc.y, rc.z, rc.seed,
                    rc.area_cells.size());
        for (size_t a = 0; a < rc.area_cells.size(); ++a) {
            const AreaCell& ac = *rc.area_cells[a];
            std::printf("    area cell %zu: %d %d %d seed %d, %zu local cells\n", a, ac.x, ac.y, ac.z, ac.seed,
                        ac.local_cells.size());
            for (size_t l = 0; l < ac.local_cells.size(); ++l) {
                const LocalCell& lc = *ac.local_cells[l];
                std::printf("      local cell %zu: %d %d %d seed %d, %zu stored objects\n", l, lc.x, lc.y, lc.z,
                            lc.seed, lc.stored.size());
            }
        }
    }
    // Infos have two coordinates where cells have three. Their population lists are reduced to a
    // count, unlike the world's own, which print_population lists entry by entry.
    for (size_t r = 0; r < w.region_infos.size(); ++r) {
        const RegionInfo& ri = *w.region_infos[r];
        std::printf("  region info %zu: %d %d seed %d, %zu population entries, %zu area infos\n", r, ri.x, ri.y,
                    ri.seed, ri.population.size(), ri.area_infos.size());
        for (size_t a = 0; a < ri.area_infos.size(); ++a) {
            const AreaInfo& ai = *ri.area_infos[a];
            std::printf("    area info %zu: %d %d seed %d, %zu population entries, %zu local infos\n", a, ai.x, ai.y,
                        ai.seed, ai.population.size(), ai.local_infos.size());
            for (size_t l = 0; l < ai.local_infos.size(); ++l) {
                const LocalInfo& li = *ai.local_infos[l];
                std::printf("      local info %zu: %d %d at %d %d seed %d, %zu site references\n", l, li.x, li.y,
                            li.gx, li.gy, li.seed, li.sites.size());
            }
        }
    }
}

}  // namespace

// Loads the whole file into memory and parses it before the first line goes to stdout, so a
// failure gives only stderr text and a return value of 1.
int dump_universe_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes)) {
        std::fprintf(stderr, "Universe or Save File: Unable to Load\n");
        return 1;
    }
    ParsedUniverse u;
    ByteReader in(bytes);
    // Only the loaded result leaves the switch; the other two return at once, so the code below
    // can rely on u being filled.
    switch (parse_universe_file(in, u)) {
    case UniverseFileResult::loaded:
        break;
    case UniverseFileResult::version:
        std::fprintf(stderr, "Universe File: Version Conflict\n");
        return 1;
    case UniverseFileResult::unreadable:
        // The reader keeps its position after a failure, so the offset and the failure text help
        // to find the bytes that stopped the parse.
        std::fprintf(stderr, "Universe or Save File: Unable to Load\nstopped at byte %zu: %s\n", in.offset(),
                     in.failure().c_str());
        return 1;
    }
    // The number printed is file_version and not a member of u; a version conflict has already
    // returned above.
    print_version(file_version);
    const UniverseDefinition& d = u.definition;
    print_heading(0, "definition", 0);
    print_field(1, "name", OwnedText(d.name));
    print_field(1, "land seed", d.land_seed);
    print_field(1, "star seed", d.star_seed);
    print_field(1, "style seed", d.style_seed);
    print_field(1, "field seed", d.field_seed);
    print_field(1, "eco seed", d.eco_seed);
    print_field(1, "lives", d.life_count);
    const UniverseState& s = u.state;
    print_heading(0, "header", 0);
    print_field(1, "file name", OwnedText(s.universe_file_name));
    print_field(1, "wield tree file", OwnedText(s.wield_tree_list_name));
    print_field(1, "item class file", OwnedText(s.item_list_name));
    print_names(1, "material files", s.material_files);
    print_names(1, "clade files", s.clade_files);
    print_names(1, "creature files", s.creature_files);
    print_names(1, "colour files", s.color_files);
    print_names(1, "symbol files", s.symbol_files);
    print_names(1, "field files", s.field_files);
    print_names(1, "material class files", s.material_class_files);
    print_names(1, "reaction files", s.reaction_files);
    print_names(1, "spell files", s.spell_files);
    print_names(1, "magic art files", s.magic_art_files);
    print_names(1, "ability files", s.ability_files);
    print_names(1, "item class files", s.item_class_files);
    print_field(1, "day", s.day_count);
    print_field(1, "time of day", s.time_of_day);
    // print_species starts at depth 0, as it does for a creature file, so the species are not
    // indented under this count.
    print_field(0, "species", u.species.size());
    for (const auto& species : u.species) print_species(*species);
    print_field(0, "next item id", u.item_next_id);
    print_field(0, "next item serial", u.item_next_serial);
    print_field(0, "fighting styles", u.styles.size());
    for (size_t i = 0; i < u.styles.size(); ++i) print_style(1, i, u.styles[i]);
    print_field(0, "worlds", s.world_list.size());
    for (size_t i = 0; i < s.world_list.size(); ++i) print_world(i, *s.world_list[i]);
    print_population(0, "universe population", s.population_list);
    print_field(0, "sites", s.site_list.size());
    for (size_t i = 0; i < s.site_list.size(); ++i) {
        const SiteEntry& e = s.site_list[i];
        // Kind and pointer both have to match. A structure or named entry whose pointer is null
        // falls to the last branch and is shown by its kind number alone.
        if (e.kind == SITE_STRUCTURE && e.structure) {
            const SiteStructure& t = *e.structure;
            std::printf("  site %zu: structure kind %u facing %u in world %d region %d area %d local %d %d tile %d %d\n",
                        i, t.kind, t.facing, t.world_index, t.region_info_index, t.area_info_index, t.local_x,
                        t.local_y, t.tile_x, t.tile_y);
        } else if (e.kind == SITE_NAMED && e.site) {
            std::printf("  site %zu: named \"%s\", %zu structures, %zu population entries, %zu positions\n", i,
                        text_or_empty(e.site->name), e.site->structures.size(), e.site->population.size(),
                        e.site->positions.size());
        } else {
            std::printf("  site %zu: kind %u\n", i, e.kind);
        }
    }
    // The reserved records are only counted, while each owner below gets a line with its name and
    // the sizes of its lists.
    print_field(0, "universe records", s.reserved.size());
    print_field(0, "named records", u.owners.size());
    for (size_t i = 0; i < u.owners.size(); ++i) {
        const SiteOwner& o = *u.owners[i];
        std::printf("  named record %zu: \"%s\"%s, %zu bytes, %zu regions, %zu values, %zu pairs, %zu list entries\n", i,
                    text_or_empty(o.name), o.shared ? " (shared)" : "", o.first_bytes.size(), o.regions.size(),
                    o.values.size(), o.pairs.size(), o.extra.size());
    }
    // Leftover bytes do not make the dump fail, and the line appears only when there are some:
    // with 1000 bytes and the reader at offset 988 it reports 12.
    if (!in.at_end()) std::printf("trailing bytes: %zu\n", bytes.size() - in.offset());
    return 0;
}
