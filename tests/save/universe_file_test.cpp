// The universe file: a created universe, enriched with every kind of record the world hierarchy
// and the named records can hold, writes, reads and writes again byte for byte; every cut of the
// file is refused; a save that fails halfway keeps the old files; indices and names that would
// point outside the loaded tables or the save folder fail the load.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../stock/catalogue_fixture.h"
#include "../stock/truncation.h"
#include "app/title_screen.h"
#include "gen/fighting_styles.h"
#include "items/item_ids.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/universe_encoding.h"
#include "save/universe_file_format.h"
#include "save/universe_files.h"
#include "save/world_tree_file.h"
#include "world/builtin_fields.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

namespace fs = std::filesystem;

namespace {

template <class T>
T& add(RecordList<T>& list) {
    list.push_back(std::make_unique<T>());
    return *list.back();
}

class UniverseFileTest : public CatalogueRowsTest {
protected:
    void SetUp() override {
        CatalogueRowsTest::SetUp();
        saved_random_ = random_state;
        init_universe_state();
        init_builtin_fields();
        fs::create_directory(root_ / "save");
        write_kind_file(CATALOGUE_GROUPINGS, "grp", 3);
        write_kind_file(CATALOGUE_CREATURES, "beast", 1);
        write_kind_file(CATALOGUE_WIELD_TREES, "stock", 3);
        write_kind_file(CATALOGUE_ITEM_CLASSES, "stock", 2);
        write_kind_file(CATALOGUE_MATERIALS, "rock", 2);

        UniverseDefinition d;
        std::strcpy(d.name, "Round Trip");
        d.clade_files = catalogue_names({"grp"});
        d.creature_files = catalogue_names({"beast"});
        d.material_files = catalogue_names({"rock"});
        d.land_seed = 1201;
        d.star_seed = 3403;
        d.style_seed = 5605;
        d.field_seed = 7807;
        d.eco_seed = 9009;
        random_state = 4242;
        create_universe(d);
        ASSERT_TRUE(boxes().empty());
        ASSERT_FALSE(universe_state.world_list.empty());
        enrich_universe();
    }
    void TearDown() override {
        universe_save_check = nullptr;
        clear_world(CLEAR_EVERYTHING);
        init_universe_state();
        universe_file_name.clear();
        random_state = saved_random_;
        CatalogueRowsTest::TearDown();
    }

    // Every kind of record the file can hold, with values that all differ.
    static void enrich_universe() {
        UniverseState& u = universe_state;
        u.time_of_day = 12345;
        item_next_id = 71;
        item_next_serial = 93;
        u.reserved.push_back({1, 2, 3, 4, 5, 6, 7, 8});

        auto& species = add(species_table);  // made for the universe: saved with it
        species.name = std::string("Grub");
        species.plural = std::string("Grubs");
        species.adjective = std::string("Grubby");
        species.seed = 606;
        species.occurrence = 2;
        species.diet_breadth = 44;
        species.diet = 1;
        species.clade_index = 1;

        World& world = *u.world_list[0];
        world.reserved_byte = 9;
        world.reserved_bytes = {11, 12};
        world.reserved_records.push_back({21, 22, 23, 24, 25, 26, 27, 28});
        RegionCell& region = add(world.region_cells);
        region.x = 3, region.y = 4, region.z = -1, region.seed = 77;
        region.reserved = {5};
        AreaCell& area = add(region.area_cells);
        area.x = 6, area.y = 7, area.z = 8, area.seed = 88;
        LocalCell& local = add(area.local_cells);
        local.x = 9, local.y = 10, local.z = 11, local.seed = 99;
        local.reserved.push_back({31, 32, 33, 34, 35, 36, 37, 38});
        StoredObject& item = add(local.stored);
        item.kind = STORED_ITEM;
        item.item = std::make_unique<StoredItem>();
        item.item->x = -1;  // placed at a random standable tile when the chunk loads
        item.item->y = 402;
        item.item->z = 403;
        item.item->offset_x = 1.5f, item.item->offset_y = 2.5f, item.item->height = 3.5f;
        item.item->turn = 4.5f, item.item->direction_x = 5.5f, item.item->direction_y = 6.5f;
        item.item->last_value = 7.5f;
        StoredObject& pool = add(local.stored);
        pool.kind = STORED_POOL;
        pool.pool = std::make_unique<StoredPool>();
        init_material_ref(pool.pool->material);
        pool.pool->material.index = 1;
        pool.pool->material.state = 2;
        pool.pool->amount = 55;
        pool.pool->x = 501, pool.pool->y = 502, pool.pool->z = 503;

        RegionInfo& region_info = add(world.region_infos);
        region_info.x = 12, region_info.y = 13, region_info.seed = 1313;
        region_info.reserved = {14, 15, 16};
        region_info.population.push_back(draw_grouping_population(2));
        AreaInfo& area_info = add(region_info.area_infos);
        area_info.x = 17, area_info.y = 18, area_info.gx = 19, area_info.gy = 20, area_info.gz = 21;
        area_info.seed = 2222;
        area_info.reserved.push_back({41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56});
        LocalInfo& local_info = add(area_info.local_infos);
        local_info.x = 23, local_info.y = 24, local_info.gx = 25, local_info.gy = 26, local_info.gz = 27;
        local_info.seed = 2828;
        auto& species_entry = add(local_info.population);
        species_entry.kind = POPULATION_SPECIES;
        species_entry.index = 1;  // the grub
        species_entry.flags = POPULATION_SITE;
        species_entry.member_count = 61;
        species_entry.spare = 62;
        species_entry.reserved = {63, 64, 65, 66, 67, 68, 69, 70};
        species_entry.size_class = 3;
        species_entry.size_class_copy = 4;
        species_entry.group_counts = {71, 72, 73, 74, 75};
        species_entry.values = {76, 77};
        SiteReference& ref = add(local_info.sites);
        ref.site_index = 1;
        ref.reserved = {81, 82, 83, 84, 85, 86, 87, 88};

        SiteEntry structure;
        structure.kind = SITE_STRUCTURE;
        structure.structure = std::make_unique<SiteStructure>();
        structure.structure->kind = STRUCTURE_HUGE;
        structure.structure->facing = 16;
        structure.structure->region_info_index = 0;
        structure.structure->area_info_index = 0;
        structure.structure->local_x = 91, structure.structure->tile_y = 92;
        u.site_list.push_back(std::move(structure));
        SiteEntry named;
        named.kind = SITE_NAMED;
        named.site = std::make_unique<NamedSite>();  // no name: written as length 0
        named.site->spare = 5;
        named.site->structures = {0};
        named.site->members_drawn = 1;  // not stored: cleared by loading
        SitePosition& position = add(named.site->positions);
        position.area_x = 93, position.area_y = 94, position.position_kind = 3;
        named.site->reserved.push_back({101, 102, 103, 104, 105, 106, 107, 108});
        u.site_list.push_back(std::move(named));

        SiteOwner& owner = add(site_owners);
        owner.name = std::string("Old Kingdom");
        owner.first_bytes = {1, 2};
        SiteOwnerRegion& owned = add(owner.regions);
        owned.world_index = 0, owned.x = 111, owned.y = 112, owned.z = -1;
        owner.values = {113, 114};
        owner.pairs.push_back({115, 116, 117, 118, 119, 120, 121, 122, 123, 124});
        owner.extra = {125};
        SiteOwner& shared = add(site_owners);
        shared.shared = 1;
        shared.name = std::string("Its Shadow");
        shared.extra = {126, 127};

        FightingStyle natural;
        natural.natural = 1;
        natural.name = std::string("Claw Way");
        natural.cost_factor = 4321;
        natural.natural_requirement = {NATURAL_STYLE_SPECIES, 1, 2, 3};
        natural.techniques.push_back({std::string("Rake"), 2100, 7, {{5, 6, 7, 8, 9, STYLE_EFFECT_ATTACK}}});
        fighting_style_list.push_back(std::move(natural));
    }

    std::vector<uint8_t> save_bytes(const std::string& name) const {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(read_whole_file((root_ / "save" / name).string(), bytes)) << name;
        return bytes;
    }
    void put_save_bytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(root_ / "save" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> save_folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root_ / "save")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    int32_t saved_random_ = 0;
};

TEST_F(UniverseFileTest, WrittenReadAndWrittenAgainIsByteIdentical) {
    ASSERT_TRUE(save_universe("trip.uni", false));
    const std::vector<uint8_t> first = save_bytes("trip.uni");
    const size_t star_count = universe_state.star_list.size();
    const std::string first_star = universe_state.star_list.at(0)->name;

    // Another universe in between, so nothing survives in memory by accident.
    clear_world(CLEAR_EVERYTHING);
    init_universe_state();
    item_next_id = item_next_serial = 0;
    ASSERT_TRUE(load_universe("trip.uni", false));
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(catalogue_test_exits().empty());

    // What is not stored is made again from the seeds or cleared.
    EXPECT_EQ(universe_state.star_list.size(), star_count);
    EXPECT_EQ(universe_state.star_list.at(0)->name, first_star);
    EXPECT_FALSE(universe_state.world_list[0]->field_layers.empty());
    const NamedSite& site = *universe_state.site_list.at(1).site;
    EXPECT_EQ(site.members_drawn, 0);
    EXPECT_FALSE(site.name.has_value());
    // The catalogue's species come from its files; the one made for the universe follows them.
    ASSERT_EQ(species_table.size(), 2u);
    EXPECT_EQ(*species_table[1]->name, "Grub");
    EXPECT_EQ(species_table[1]->diet_breadth, 44);
    EXPECT_EQ(item_next_serial, 93);
    const LocalCell& local = *universe_state.world_list[0]->region_cells.at(0)->area_cells.at(0)->local_cells.at(0);
    ASSERT_EQ(local.stored.size(), 2u);
    EXPECT_EQ(local.stored[0]->item->x, -1);
    EXPECT_EQ(local.stored[0]->item->last_value, 7.5f);
    EXPECT_EQ(local.stored[1]->pool->material.index, 1);
    EXPECT_EQ(local.stored[1]->pool->amount, 55);
    EXPECT_EQ(fighting_style_list.back().natural_requirement.caste, 2);
    ASSERT_EQ(site_owners.size(), 2u);
    EXPECT_EQ(site_owners[0]->regions.at(0)->x, 111);
    EXPECT_EQ(site_owners[1]->extra, (std::vector<int16_t>{126, 127}));

    ASSERT_TRUE(save_universe("trip.uni", false));
    EXPECT_EQ(save_bytes("trip.uni"), first);
}

TEST_F(UniverseFileTest, PopulationKindComesBeforeItsSubjectIndex) {
    PopulationList list;
    auto& entry = add(list);
    entry.kind = POPULATION_GROUPING;
    entry.index = 0x01020304;
    ByteWriter out;
    write_population_list(out, list);
    const std::vector<uint8_t> expected_start{1, 0, 0, 0, POPULATION_GROUPING, 4, 3, 2, 1};
    ASSERT_GE(out.size(), expected_start.size());
    EXPECT_EQ(std::vector<uint8_t>(out.bytes().begin(), out.bytes().begin() + 9), expected_start);
}

// A world never visited: two counts 0, the extents, terrain values, flags, seed, byte and
// gravity, its population list and two more counts, field for field in that order.
TEST_F(UniverseFileTest, AWorldNeverVisitedWritesItsFieldsInOrder) {
    World world;
    world.regions = {1, 2, 3};
    world.areas_per_region = {4, 5, 6};
    world.locals_per_area = {7, 8, 9};
    world.blocks_per_local = {10, 11, 12};
    world.corner_low = 13, world.corner_high = 14, world.height_minimum = 15, world.height_maximum = 16;
    world.world_amplitude = 17, world.region_amplitude = 18, world.area_amplitude = 19;
    world.local_amplitude_base = 20;
    world.land_reshape = 21, world.terrain_grids = 22, world.seed = 23, world.reserved_byte = 24;
    world.gravity = 0.5;
    ByteWriter out;
    write_world(out, world);
    ByteWriter expected;
    expected.write_i32(0);
    expected.write_i32(0);
    for (int16_t v = 1; v <= 12; ++v) expected.write_i16(v);
    for (int32_t v = 13; v <= 20; ++v) expected.write_i32(v);
    expected.write_u8(21);
    expected.write_u8(22);
    expected.write_i32(23);
    expected.write_u8(24);
    expected.write_f64(0.5);
    for (int i = 0; i < 3; ++i) expected.write_i32(0);
    EXPECT_EQ(out.bytes(), expected.bytes());

    World back;
    back.in_use = 1;
    ByteReader in(out.bytes());
    ASSERT_TRUE(read_world(in, back, file_version));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(back.in_use, 0);
    ByteWriter again;
    write_world(again, back);
    EXPECT_EQ(again.bytes(), out.bytes());
}

TEST_F(UniverseFileTest, EveryCutOfTheFileIsRefused) {
    ASSERT_TRUE(save_universe("cut.uni", false));
    const std::vector<uint8_t> bytes = save_bytes("cut.uni");
    expect_refused_at_every_truncation(bytes, [](const uint8_t* data, size_t size) {
        ByteReader in(data, size);
        ParsedUniverse parsed;
        return parse_universe_file(in, parsed) == UniverseFileResult::loaded;
    });

    // Through the title's path: the box, false, and the loaded universe untouched.
    put_save_bytes("short.uni", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    const size_t worlds = universe_state.world_list.size();
    const size_t styles = fighting_style_list.size();
    clear_recorded_boxes();
    EXPECT_FALSE(load_universe("short.uni", false));
    EXPECT_EQ(boxes(), (std::vector<std::pair<std::string, std::string>>{{"Unable to Load", "Universe or Save File"}}));
    EXPECT_EQ(universe_state.world_list.size(), worlds);
    EXPECT_EQ(fighting_style_list.size(), styles);
}

TEST_F(UniverseFileTest, VersionsBesideTheOneKnownAreRefused) {
    for (int32_t version : {file_version - 1, file_version + 1}) {
        ByteWriter out;
        out.write_i32(version);
        ByteReader in(out.bytes());
        ParsedUniverse parsed;
        EXPECT_EQ(parse_universe_file(in, parsed), UniverseFileResult::version) << version;
        EXPECT_EQ(in.offset(), 4u) << "nothing beyond the version is read";
    }
}

// Both files are complete before either replaces its old file; a failure at any point keeps
// the old ones and leaves no temporary file behind.
TEST_F(UniverseFileTest, AFailedSaveKeepsTheOldFiles) {
    struct Case {
        const char* failing;  // the temporary that fails: ".uni" or ".sav"
        bool keep_life;
    };
    const Case cases[] = {{".uni", false}, {".uni", true}, {".sav", true}};
    static std::string failing;
    std::vector<uint8_t> old_universe_bytes;
    for (const Case& c : cases) {
        universe_save_check = nullptr;
        ASSERT_TRUE(save_universe("keep.uni", true));
        const std::vector<uint8_t> old_universe = save_bytes("keep.uni");
        old_universe_bytes = old_universe;
        const std::vector<uint8_t> old_life = save_bytes("keep.sav");
        const std::vector<std::string> folder = save_folder();

        universe_state.day_count += 1;  // the new save would differ
        failing = c.failing;
        universe_save_check = [](const std::string& temporary) {
            return temporary.find(failing + ".tmp") == std::string::npos;
        };
        clear_recorded_boxes();
        EXPECT_FALSE(save_universe("keep.uni", c.keep_life)) << c.failing << c.keep_life;
        EXPECT_EQ(boxes(), (std::vector<std::pair<std::string, std::string>>{{"Unable to Save", "Universe or Save File"}}));
        EXPECT_EQ(save_bytes("keep.uni"), old_universe) << c.failing << c.keep_life;
        EXPECT_EQ(save_bytes("keep.sav"), old_life) << c.failing << c.keep_life;
        EXPECT_EQ(save_folder(), folder) << "a temporary file was left behind";
    }
    // Without a failure the new universe replaces the old one and the life file goes.
    universe_save_check = nullptr;
    universe_state.day_count += 1;
    ASSERT_TRUE(save_universe("keep.uni", false));
    EXPECT_NE(save_bytes("keep.uni"), old_universe_bytes);
    EXPECT_FALSE(fs::exists(root_ / "save" / "keep.sav"));
    for (const std::string& name : save_folder()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// Each mutation makes a record name something that does not exist; the load fails with the box.
TEST_F(UniverseFileTest, IndicesThatNameNothingFailTheLoad) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    auto local_info = [] {
        return universe_state.world_list[0]->region_infos[0]->area_infos[0]->local_infos[0].get();
    };
    const Case cases[] = {
        {"site reference", [&] { local_info()->sites[0]->site_index = 2; }},
        {"species of a population entry", [&] { local_info()->population[0]->index = 2; }},
        {"grouping of a population entry", [] { universe_state.population_list.back()->index = 3; }},
        {"population kind", [&] { local_info()->population[0]->kind = 2; }},
        {"structure of a named site", [] { universe_state.site_list[1].site->structures = {2}; }},
        {"region of a site position", [] { universe_state.site_list[1].site->positions[0]->region_info_index = 1; }},
        {"area of a site structure", [] { universe_state.site_list[0].structure->area_info_index = 1; }},
        {"world of a site structure", [] { universe_state.site_list[0].structure->world_index = -1; }},
    };
    ASSERT_TRUE(save_universe("good.uni", false));
    const std::vector<uint8_t> good = save_bytes("good.uni");
    for (const Case& c : cases) {
        put_save_bytes("good.uni", good);
        ASSERT_TRUE(load_universe("good.uni", false)) << c.what;
        c.spoil();
        ASSERT_TRUE(save_universe("bad.uni", false)) << c.what;
        clear_recorded_boxes();
        EXPECT_FALSE(load_universe("bad.uni", false)) << c.what;
        EXPECT_EQ(boxes(), (std::vector<std::pair<std::string, std::string>>{{"Unable to Load", "Universe or Save File"}}))
            << c.what;
        EXPECT_TRUE(universe_state.world_list.empty()) << c.what;
    }
}

// Requirements of a style that name a wield node or item class the stock lacks name none.
TEST_F(UniverseFileTest, StyleRequirementsOutsideTheStockBecomeNone) {
    ASSERT_FALSE(fighting_style_list.empty());
    FightingStyle& held = fighting_style_list.front();
    held.natural = 0;
    held.held = {3, 2, -1, HELD_STYLE_ITEM_CLASS};  // the stock has 3 nodes and 2 classes
    FightingStyle& kept = fighting_style_list[1];
    kept.natural = 0;
    kept.held = {2, 1, -1, HELD_STYLE_ITEM_CLASS};
    ASSERT_TRUE(save_universe("styles.uni", false));
    ASSERT_TRUE(load_universe("styles.uni", false));
    EXPECT_EQ(fighting_style_list.front().held.wield_node, -1);
    EXPECT_EQ(fighting_style_list.front().held.item_class, -1);
    EXPECT_EQ(fighting_style_list[1].held.wield_node, 2);
    EXPECT_EQ(fighting_style_list[1].held.item_class, 1);
}

TEST_F(UniverseFileTest, HeaderNamesArePlainTerminatedAndTheFileNameIsTheOpenedOne) {
    ASSERT_TRUE(save_universe("names.uni", false));
    const std::vector<uint8_t> good = save_bytes("names.uni");
    ByteWriter definition;
    write_universe_definition(definition, universe_definition);
    const size_t header = 4 + definition.size();
    const size_t wield_name = header + UNIVERSE_STATE_NAME_SIZE;

    // A copy under another name loads as that name.
    put_save_bytes("copy.uni", good);
    ASSERT_TRUE(load_universe("copy.uni", false));
    EXPECT_STREQ(universe_state.universe_file_name, "copy.uni");

    // A name filling its whole field gets its terminator.
    std::vector<uint8_t> long_name = good;
    std::memset(long_name.data() + wield_name, 'w', UNIVERSE_STATE_NAME_SIZE);
    put_save_bytes("long.uni", long_name);
    ASSERT_TRUE(load_universe("long.uni", false));
    EXPECT_EQ(std::strlen(universe_state.wield_tree_list_name), UNIVERSE_STATE_NAME_SIZE - 1);

    for (const char* bad : {"../stock", "sub/stock", ".."}) {
        std::vector<uint8_t> bytes = good;
        std::memset(bytes.data() + wield_name, 0, UNIVERSE_STATE_NAME_SIZE);
        std::memcpy(bytes.data() + wield_name, bad, std::strlen(bad));
        ByteReader in(bytes);
        ParsedUniverse parsed;
        EXPECT_EQ(parse_universe_file(in, parsed), UniverseFileResult::unreadable) << bad;
    }
}

TEST_F(UniverseFileTest, ProbeReadsTheDefinitionAndSeesTheLife) {
    ASSERT_TRUE(save_universe("probe.uni", true));
    UniverseDefinition probed;
    title.universe_has_life = 0;
    ASSERT_TRUE(probe_universe_file("probe.uni", probed));
    EXPECT_STREQ(probed.name, "Round Trip");
    EXPECT_EQ(probed.eco_seed, 9009);
    EXPECT_EQ(title.universe_has_life, 1);
    ASSERT_TRUE(save_universe("probe.uni", false));
    ASSERT_TRUE(probe_universe_file("probe.uni", probed));
    EXPECT_EQ(title.universe_has_life, 0);
}

}  // namespace
