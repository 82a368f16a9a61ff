// Sites and populations of generated-tree records: named sites placed for an owner, their
// structures and members, the faults of placement on a region without land, and the
// ground-cover population a local cell picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "defs/motif.h"
#include "universe_fixture.h"
#include "world/ground_textures.h"
#include "world/terrain.h"

namespace {

class SitesTest : public UniverseTest {
protected:
    void SetUp() override {
        UniverseTest::SetUp();
        // The sink is a member of the fixture, so it is attached before the world is made and
        // detached in TearDown; otherwise the global pointer would outlive the object.
        set_ground_texture_sink(&textures_);
        make_world(20061);
    }
    void TearDown() override {
        set_ground_texture_sink(nullptr);
        UniverseTest::TearDown();
    }
    World& world() { return *universe_state.world_list[0]; }

    // An owner with sites in region (10, 20) whose people is world population entry 2.
    void add_owner(int region_x, int region_y) {
        auto owner = std::make_unique<SiteOwner>();
        // A first byte of 0 lets the owner place sites. OwnersThatDoNotPlaceSites changes it to 1
        // and expects none.
        owner->first_bytes = {0};
        auto region = std::make_unique<SiteOwnerRegion>();
        region->x = region_x;
        region->y = region_y;
        region->z = -1;
        owner->regions.push_back(std::move(region));
        auto people = std::make_unique<SiteOwnerPeople>();
        people->active = 1;
        people->population_index = 2;
        owner->peoples.push_back(std::move(people));
        site_owners.push_back(std::move(owner));
    }

    // The site list mixes named sites and structures, told apart by kind. The result holds
    // pointers to the sites themselves, not positions in the list, to which set_up_area later adds
    // structures.
    std::vector<NamedSite*> named_sites() {
        std::vector<NamedSite*> out;
        for (auto& e : universe_state.site_list)
            if (e.kind == SITE_NAMED) out.push_back(e.site.get());
        return out;
    }

    RecordingGroundTextures textures_;
};

TEST_F(SitesTest, OwnerGetsNamedSitesOnLandWithTheirPeople) {
    // The owner has to exist before set_up_region, since that call places its sites.
    add_owner(10, 20);
    WorldGrid grid;
    generate_world_grid(grid, 0);
    random_state = 2024;
    const int region = set_up_region(active_area, 0, 10, 20, -1, grid);
    RegionGrid heights;
    ASSERT_TRUE(generate_region_terrain(active_area, heights, 0, region, grid));
    const std::vector<NamedSite*> sites = named_sites();
    ASSERT_GE(sites.size(), 1u);
    EXPECT_LE(sites.size(), 499u);
    for (const NamedSite* site : sites) {
        ASSERT_TRUE(site->name.has_value());
        EXPECT_FALSE(site->name->empty());
        ASSERT_EQ(site->positions.size(), 1u);
        const SitePosition& p = *site->positions[0];
        // Grids are stored row by row, 64 cells wide: area_x 3, area_y 2 is entry 3 + 2 * 64 =
        // 131. A height of 10000 or more counts as land here.
        EXPECT_GE(heights.heights[static_cast<size_t>(p.area_x + p.area_y * 64)], 10000);
        EXPECT_TRUE(p.position_kind >= 0 && p.position_kind <= 4);
        ASSERT_EQ(site->population.size(), 1u);
        EXPECT_EQ(site->population[0]->index, 2);
        EXPECT_EQ(site->population[0]->flags, POPULATION_SITE);
        EXPECT_TRUE(site->population[0]->member_count >= 25 && site->population[0]->member_count <= 424);
    }
    // The region's own population follows its sites.
    EXPECT_EQ(world().region_infos[0]->population.size(), 3u);

    // Structures in the site's area, then the local cells' references and the members.
    const SitePosition& p = *sites[0]->positions[0];
    const int area = set_up_area(active_area, 0, region, p.area_x, p.area_y, -1, heights);
    // Structures are expected once the site's area is set up. Without one, the reads of
    // structures[0] below would have nothing to refer to, hence the fatal check.
    ASSERT_FALSE(sites[0]->structures.empty());
    std::set<std::pair<int, int>> cells;
    for (int32_t s : sites[0]->structures) {
        // A site refers to its structures by index into the shared site list, so the kind is
        // checked before the structure pointer is used.
        const SiteEntry& e = universe_state.site_list[static_cast<size_t>(s)];
        ASSERT_EQ(e.kind, SITE_STRUCTURE);
        EXPECT_EQ(e.structure->area_info_index, area);
        EXPECT_TRUE(e.structure->facing == 1 || e.structure->facing == 4 || e.structure->facing == 16 ||
                    e.structure->facing == 64);
        cells.insert({e.structure->local_x, e.structure->local_y});
    }
    const SiteStructure& first = *universe_state.site_list[static_cast<size_t>(sites[0]->structures[0])].structure;
    EXPECT_EQ(first.kind, STRUCTURE_LARGE);
    EXPECT_TRUE(first.tile_x == 32 || first.tile_x == 33);
    // Setting up the local cell under the first structure has to add a reference to that
    // structure, by the same index that the named site holds.
    const int local = set_up_local(active_area, 0, region, area, first.local_x, first.local_y, -1);
    LocalInfo& info = *world().region_infos[0]->area_infos[static_cast<size_t>(area)]->local_infos[static_cast<size_t>(local)];
    ASSERT_GE(info.sites.size(), 1u);
    EXPECT_EQ(info.sites[0]->site_index, sites[0]->structures[0]);

    AreaGrid area_grid;
    ASSERT_TRUE(generate_area_terrain(active_area, area_grid, 0, region, area, heights, true));
    // A site's members are drawn only when terrain is made for its area, so sites elsewhere in the
    // region are left out of the expected total.
    int64_t members = 0;
    for (const NamedSite* site : sites)
        if (site->members_drawn) members += site->population[0]->member_count;
    EXPECT_EQ(static_cast<int64_t>(universe_state.site_member_refs.size()), members);
    EXPECT_TRUE(sites[0]->members_drawn);
    for (const auto& ref : universe_state.site_member_refs) {
        // -1 stands for no local cell: at this point a member is tied to its area only.
        EXPECT_EQ(ref->local_info_index, -1);
        EXPECT_EQ(ref->area_info_index, area);
    }
    const size_t drawn = universe_state.site_member_refs.size();
    // Making the same area again must not draw the members a second time, or a site's population
    // would grow with every visit.
    ASSERT_TRUE(generate_area_terrain(active_area, area_grid, 0, region, area, heights, true));
    EXPECT_EQ(universe_state.site_member_refs.size(), drawn);

    // The structure flattens the local cell under it to the cell's own height.
    LocalGrid local_grid;
    ASSERT_TRUE(generate_local_terrain(active_area, local_grid, 0, region, area, local, area_grid, heights, grid));
    const int32_t own = area_grid.heights[static_cast<size_t>(first.local_x + first.local_y * 64)];
    // The 11 by 11 tiles around the structure's tile. In x the square stays inside the 64-tile
    // cell, since tile_x is 32 or 33 and so reaches from 27 to 38 at most.
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
            EXPECT_EQ(local_grid.heights[static_cast<size_t>(first.tile_x + dx + (first.tile_y + dy) * 64)], own);
}

// Without land the placement gives up on every site instead of drawing forever.
TEST_F(SitesTest, RegionWithoutLandSkipsItsSites) {
    world().land_reshape = 0;
    // The highest ground is 9500, below the 10000 that the other test requires under a site, so no
    // position can qualify.
    world().height_maximum = 9500;
    world().corner_high = 9400;
    add_owner(4, 4);
    WorldGrid grid;
    generate_world_grid(grid, 0);
    const int region = set_up_region(active_area, 0, 4, 4, -1, grid);
    EXPECT_EQ(region, 0);
    EXPECT_TRUE(named_sites().empty());
    // Giving up on the sites must not cut the setup short: the region still gets its own three
    // population entries.
    EXPECT_EQ(world().region_infos[0]->population.size(), 3u);
}

TEST_F(SitesTest, OwnersThatDoNotPlaceSites) {
    add_owner(10, 20);
    // Each owner fails for one reason of its own: the first is shared, the second has a first byte
    // of 1, and the third has its sites in region (11, 20) while (10, 20) is set up.
    site_owners[0]->shared = 1;
    add_owner(10, 20);
    site_owners[1]->first_bytes = {1};
    add_owner(11, 20);
    WorldGrid grid;
    generate_world_grid(grid, 0);
    set_up_region(active_area, 0, 10, 20, -1, grid);
    EXPECT_TRUE(named_sites().empty());
}

TEST_F(SitesTest, PopulationEntriesOfAreasAndLocalCells) {
    WorldGrid grid;
    generate_world_grid(grid, 0);
    const int region = set_up_region(active_area, 0, 1, 2, -1, grid);
    RegionGrid heights;
    generate_region_terrain(active_area, heights, 0, region, grid);
    int64_t area_classes[5] = {};
    int64_t local_class4 = 0;
    // Walks one row of 64 area cells. The 192 entries mentioned below are three for each of them,
    // and a one-in-ten chance makes about 19 with groups of class 4, well above the limit of 10.
    for (int a = 0; a < 64; ++a) {
        const int area = set_up_area(active_area, 0, region, a, 0, -1, heights);
        for (const auto& e : world().region_infos[0]->area_infos[static_cast<size_t>(area)]->population) {
            EXPECT_EQ(e->kind, POPULATION_GROUPING);
            for (int c = 0; c < 5; ++c) area_classes[c] += e->group_counts[static_cast<size_t>(c)];
            EXPECT_LE(e->group_counts[4], 3);
            EXPECT_LE(e->group_counts[0], 1);
        }
        // Eight local cells in each of the 64 areas make 512, yet fewer than 20 groups of class 4
        // are allowed in all, so they must be much rarer per cell than per area.
        for (int l = 0; l < 8; ++l) {
            const int local = set_up_local(active_area, 0, region, area, l, 0, -1);
            for (const auto& e : world().region_infos[0]->area_infos[static_cast<size_t>(area)]->local_infos[static_cast<size_t>(local)]->population) {
                EXPECT_TRUE(e->group_counts[4] == 0 || e->group_counts[4] == 1);
                local_class4 += e->group_counts[4];
            }
        }
    }
    // 192 entries with a one-in-ten chance of 1 to 3 groups of class 4.
    EXPECT_GT(area_classes[4], 10);
    EXPECT_LT(local_class4, 20);
}

// ---- Populations a local cell can paint on its ground -----------------------------------------

std::unique_ptr<Species> species_of_size(double size, int16_t diet, int16_t occurrence) {
    // The smallest species the population checks can judge: a diet, an occurrence and a single
    // caste whose body carries the size.
    auto species = std::make_unique<Species>();
    species->diet = diet;
    species->occurrence = occurrence;
    species->castes = std::make_unique<CasteSet>();
    auto caste = std::make_unique<Caste>();
    caste->body = std::make_unique<BodyDefinition>();
    caste->body->size = size;
    species->castes->castes.push_back(std::move(caste));
    return species;
}

TEST_F(SitesTest, SmallAndGroundCoverPopulations) {
    // The cases below refer to these species by table position, 0 to 3, so the order in which they
    // are added matters.
    species_table.push_back(species_of_size(50, DIET_ERGOVORE, GROUP_SIZE_LARGE_GROUPS));
    species_table.push_back(species_of_size(150, DIET_ERGOVORE, GROUP_SIZE_LARGE_GROUPS));
    species_table.push_back(species_of_size(50, DIET_HERBIVORE, GROUP_SIZE_LARGE_GROUPS));
    species_table.push_back(std::make_unique<Species>());  // no castes yet
    // The generated motifs and clades are replaced, so that index 0 is the motif and 1 and 2 are
    // the clades made here.
    motif_list.clear();
    auto motif = std::make_unique<Motif>();
    motif->size_max = 900;
    motif->size_divisor = 10.0;  // ratio 90
    motif->diet_frequencies[DIET_ERGOVORE] = 10000;
    motif_list.push_back(std::move(motif));
    cladogram.clear();
    auto motif_node = std::make_unique<CladeNode>();
    motif_node->kind = CLADE_NODE_MOTIF;
    motif_node->motif = 0;
    cladogram.push_back(std::move(motif_node));
    auto clade_node = std::make_unique<CladeNode>();  // sizeless clade under the small motif
    clade_node->kind = CLADE_NODE_CLADE;
    clade_node->clade = std::make_unique<Clade>();
    clade_node->clade->diet = DIET_ERGOVORE;
    // The parent is a position in the cladogram. This clade has no size modifier, so its smallness
    // has to come from the motif at 0.
    clade_node->parent = 0;
    cladogram.push_back(std::move(clade_node));
    auto big_clade = std::make_unique<CladeNode>();  // its own size is large
    big_clade->kind = CLADE_NODE_CLADE;
    big_clade->clade = std::make_unique<Clade>();
    big_clade->clade->diet = DIET_ERGOVORE;
    CladeModifier size;
    size.type = CLADE_MODIFIER_SIZE;
    size.payload = CladeSizeModifier{};
    big_clade->clade->modifiers.push_back(std::make_unique<CladeModifier>(std::move(size)));
    big_clade->parent = 0;
    cladogram.push_back(std::move(big_clade));

    struct Case {
        uint8_t kind;
        int32_t index;
        bool small, cover;
    };
    // Species 0 passes both checks; 1 is too large at 150; 2 is small, but a herbivore does not
    // cover ground; 3 has no castes and 9 is beyond the table. Grouping 1 takes its size from the
    // motif, while 2 uses its own. Kind 7 is neither species nor grouping and is refused.
    const Case cases[] = {{POPULATION_SPECIES, 0, true, true},   {POPULATION_SPECIES, 1, false, false},
                          {POPULATION_SPECIES, 2, true, false},  {POPULATION_SPECIES, 3, false, false},
                          {POPULATION_SPECIES, 9, false, false}, {POPULATION_GROUPING, 0, true, true},
                          {POPULATION_GROUPING, 1, true, true},  {POPULATION_GROUPING, 2, false, false},
                          {7, 0, false, false}};
    for (const Case& c : cases) {
        PopulationParams entry;
        entry.kind = c.kind;
        entry.index = c.index;
        EXPECT_EQ(is_small_population(entry), c.small) << int(c.kind) << " " << c.index;
        EXPECT_EQ(is_ground_cover_population(entry), c.cover) << int(c.kind) << " " << c.index;
    }
    // The motif made here is taken out again, so that it does not stay in the global list after
    // the test.
    motif_list.clear();
}

// One ground-cover candidate in the universe's population: the local cell paints one pattern of
// it, a large group covering the whole cell.
TEST_F(SitesTest, SingleGroundCoverCandidateMakesOnePattern) {
    // Species 0 is a decoy: it is small, but its diet and its solitary habit keep it from being
    // painted. Only species 1 can give a pattern.
    species_table.push_back(species_of_size(50, DIET_HERBIVORE, GROUP_SIZE_SOLITARY));
    species_table.push_back(species_of_size(20, DIET_ERGOVORE, GROUP_SIZE_LARGE_GROUPS));
    for (int32_t s : {0, 1}) {
        auto entry = std::make_unique<PopulationParams>();
        entry->index = s;
        entry->size_class = 3;
        // The list is filled before the region, area and local cell are set up, since the entries
        // have to reach the local cell through those steps.
        universe_state.population_list.push_back(std::move(entry));
    }
    WorldGrid grid;
    generate_world_grid(grid, 0);
    const int region = set_up_region(active_area, 0, 30, 30, -1, grid);
    RegionGrid heights;
    generate_region_terrain(active_area, heights, 0, region, grid);
    const int area = set_up_area(active_area, 0, region, 1, 1, -1, heights);
    AreaGrid area_grid;
    generate_area_terrain(active_area, area_grid, 0, region, area, heights, true);
    const int local = set_up_local(active_area, 0, region, area, 2, 2, -1);
    LocalGrid local_grid;
    ASSERT_TRUE(generate_local_terrain(active_area, local_grid, 0, region, area, local, area_grid, heights, grid));
    // Fatal, because the pattern is read next. Two patterns would mean that the decoy was accepted
    // or that the one candidate was painted twice.
    ASSERT_EQ(local_grid.patterns.size(), 1u);
    const GroundPattern& pattern = *local_grid.patterns[0];
    EXPECT_EQ(pattern.species, 1);
    EXPECT_EQ(pattern.mode, PATTERN_WHOLE_CELL);
    EXPECT_TRUE(pattern.density >= 80 && pattern.density <= 99);
    // One mask entry for each tile of the 64 by 64 cell, 4096 in all, as the pattern covers the
    // cell from its corner.
    EXPECT_EQ(pattern.mask.size(), 64u * 64u);
    EXPECT_EQ(pattern.x, 0);
}

}  // namespace
