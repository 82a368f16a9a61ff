// Creating a universe from a definition on a small stock folder: the same definition gives the
// same worlds, fighting styles, sky, field layers and population records; the start day comes
// from the caller's generator; the universe file gets a plain unique name and is written.
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "../stock/catalogue_fixture.h"
#include "gen/fighting_styles.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "world/builtin_fields.h"
#include "world/universe_state.h"

namespace {

// Everything creation generates, copied out so that a second creation can be compared with it.
struct Generated {
    // One tuple per world: its seed, the group counts of its population entries, and the op and
    // index of its field layers. Plain nested values let a single EXPECT_EQ compare two creations
    // in depth.
    std::vector<std::tuple<int32_t, std::vector<std::vector<int16_t>>, std::vector<std::pair<int, int32_t>>>> worlds;
    // The order is index, kind, size_class, size_class_copy, group counts. The tests read these by
    // position with std::get, so a reordering here must be followed there.
    std::vector<std::tuple<int32_t, int, int16_t, int16_t, std::vector<int16_t>>> population;
    std::vector<std::string> style_text;
    std::vector<std::string> sky;
    int32_t day_count = 0;
};

// Joins the row's fields with slashes, so the values 1, 0, 5, 2, 3, 4 give "1/0/5/2/3/4". Two rows
// that differ only in a field not listed here would compare as equal.
std::string row_text(const StyleEffectRow& r) {
    return std::to_string(r.minimum_level) + "/" + std::to_string(r.override_kind) + "/" + std::to_string(r.base) +
           "/" + std::to_string(r.multiplier) + "/" + std::to_string(r.divisor) + "/" + std::to_string(r.effect_kind);
}

// Reads the global universe state and style list, so it must be called before the next
// create_universe replaces them. The result holds copies and stays valid afterwards.
Generated snapshot() {
    Generated g;
    for (const auto& w : universe_state.world_list) {
        std::vector<std::vector<int16_t>> pops;
        for (const auto& p : w->population) pops.emplace_back(p->group_counts.begin(), p->group_counts.end());
        std::vector<std::pair<int, int32_t>> layers;
        for (const auto& l : w->field_layers) layers.emplace_back(l->op, l->index);
        g.worlds.emplace_back(w->seed, pops, layers);
    }
    for (const auto& p : universe_state.population_list)
        g.population.emplace_back(p->index, p->kind, p->size_class, p->size_class_copy,
                                  std::vector<int16_t>(p->group_counts.begin(), p->group_counts.end()));
    // Each style becomes one string. The S, T and R marks show which school, technique or style a
    // row belongs to, so a row that moves between them changes the text even when its values stay
    // the same.
    for (const FightingStyle& s : fighting_style_list) {
        std::string t = std::string(text_or_empty(s.name)) + "|" + std::to_string(s.held.wield_node) + "|" +
                        std::to_string(s.held.item_class) + "|" + std::to_string(s.held.kind);
        for (const auto& school : s.schools) {
            t += "|S:" + std::string(text_or_empty(school.name));
            for (const auto& r : school.effect_rows) t += "," + row_text(r);
        }
        for (const auto& technique : s.techniques) {
            t += "|T:" + std::string(text_or_empty(technique.name));
            for (const auto& r : technique.effect_rows) t += "," + row_text(r);
        }
        for (const auto& r : s.effect_rows) t += "|R:" + row_text(r);
        g.style_text.push_back(t);
    }
    // Writes the name, then direction and brightness in turn for each of the three components.
    // std::to_string keeps six decimals, so smaller differences between two skies do not show.
    auto body = [](const char* name, const float* direction, const float* brightness) {
        std::string t = name;
        for (int i = 0; i < 3; ++i) t += " " + std::to_string(direction[i]) + " " + std::to_string(brightness[i]);
        return t;
    };
    // Stars come first and suns after them in one list, so the order of creation counts in the
    // comparison too.
    for (const auto& s : universe_state.star_list) g.sky.push_back(body(s->name, s->direction, s->brightness));
    for (const auto& s : universe_state.sun_list)
        g.sky.push_back(body(s->name, s->direction, s->brightness) + " " + std::to_string(s->size));
    // Kept apart from the other results because it follows the caller's random_state and not a
    // seed of the definition.
    g.day_count = universe_state.day_count;
    return g;
}

// Builds a small stock folder and a definition that names part of it. The universe lives in
// globals, so SetUp starts from a fresh state and TearDown clears it again for the next test.
class UniverseCreationTest : public CatalogueRowsTest {
protected:
    void SetUp() override {
        CatalogueRowsTest::SetUp();
        // create_universe depends on this global and the tests overwrite it, so the value found
        // here is put back in TearDown.
        saved_state_ = random_state;
        init_universe_state();
        init_builtin_fields();
        std::filesystem::create_directory(root_ / "save");
        write_kind_file(CATALOGUE_GROUPINGS, "grp", 3);
        write_kind_file(CATALOGUE_CREATURES, "beast", 1);
        write_kind_file(CATALOGUE_CREATURES, "bird", 1);
        write_kind_file(CATALOGUE_WIELD_TREES, "stock", 3);
        write_kind_file(CATALOGUE_ITEM_CLASSES, "stock", 2);

        std::strcpy(definition_.name, "My World 2");
        definition_.clade_files = catalogue_names({"grp"});
        // Four names for two species: "BEAST" repeats "beast" in another case and the last entry
        // is empty. The tests expect both extras to be dropped.
        definition_.creature_files = catalogue_names({"beast", "bird", "BEAST", ""});
        definition_.land_seed = 1201;
        definition_.star_seed = 3403;
        definition_.style_seed = 5605;
        definition_.field_seed = 7807;
        definition_.eco_seed = 9009;
    }
    void TearDown() override {
        // The world is cleared before its state is initialised again, and the base class finishes
        // last because its SetUp ran first.
        clear_world(CLEAR_EVERYTHING);
        init_universe_state();
        universe_file_name.clear();
        random_state = saved_state_;
        CatalogueRowsTest::TearDown();
    }

    bool save_file_exists(const std::string& name) const { return std::filesystem::exists(root_ / "save" / name); }

    UniverseDefinition definition_;
    int32_t saved_state_ = 0;
};

TEST_F(UniverseCreationTest, SameDefinitionGivesTheSameUniverse) {
    // A known caller state, set again before the third creation so that the start day can be
    // repeated.
    random_state = 111;
    create_universe(definition_);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(catalogue_test_exits().empty());
    const Generated first = snapshot();

    // What the universe holds: two species (the duplicate loaded once) and three nodes, one
    // world with a population entry per node, styles for two classes and three nodes, a sky.
    ASSERT_EQ(species_table.size(), 2u);
    ASSERT_EQ(first.population.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Species come first and groupings follow, each numbered from 0: entries 0 and 1 have
        // index 0 and 1, entries 2 to 4 have index 0 to 2.
        EXPECT_EQ(std::get<0>(first.population[i]), static_cast<int32_t>(i < 2 ? i : i - 2));
        EXPECT_EQ(std::get<1>(first.population[i]), i < 2 ? POPULATION_SPECIES : POPULATION_GROUPING);
        EXPECT_EQ(std::get<2>(first.population[i]), std::get<3>(first.population[i]));
    }
    ASSERT_EQ(first.worlds.size(), 1u);
    EXPECT_EQ(std::get<1>(first.worlds[0]).size(), 3u);
    EXPECT_FALSE(std::get<2>(first.worlds[0]).empty());
    EXPECT_GE(first.style_text.size(), 5u);
    EXPECT_FALSE(first.sky.empty());
    EXPECT_EQ(universe_definition.life_count, 0);
    EXPECT_EQ(universe_state.creature_files.size(), 2u);
    EXPECT_STREQ(universe_state.wield_tree_list_name, "stock");
    EXPECT_STREQ(universe_state.item_list_name, "stock");
    EXPECT_EQ(universe_state.style_seed, 5605);

    // A second creation from the same definition, after a different caller state: equal in all
    // but the start day.
    random_state = 999;
    // The universe file gets another name this time, since the first one is taken, but the
    // snapshot holds no file name and is not affected.
    create_universe(definition_);
    const Generated second = snapshot();
    EXPECT_EQ(first.worlds, second.worlds);
    EXPECT_EQ(first.population, second.population);
    EXPECT_EQ(first.style_text, second.style_text);
    EXPECT_EQ(first.sky, second.sky);
    // Still two, so a new creation replaces the species of the one before and does not add to
    // them.
    EXPECT_EQ(species_table.size(), 2u);

    // The start day comes from the caller's generator alone.
    random_state = 111;
    create_universe(definition_);
    EXPECT_EQ(universe_state.day_count, first.day_count);
    for (int32_t day : {first.day_count, second.day_count}) {
        // The range is 365000 plus 365 times 0 to 999 plus 0 to 364, so the highest day is 365000
        // + 364635 + 364 = 729999.
        EXPECT_GE(day, 365000);
        EXPECT_LE(day, 365000 + 365 * 999 + 364);
    }
}

// A different style seed changes the styles and nothing else.
TEST_F(UniverseCreationTest, EachGeneratorRunsFromItsOwnSeed) {
    create_universe(definition_);
    const Generated first = snapshot();
    // One step away from the first seed is enough to give other styles. The start day may differ
    // as well, as random_state is not reset, and is therefore not compared.
    definition_.style_seed = 5606;
    create_universe(definition_);
    const Generated second = snapshot();
    EXPECT_NE(first.style_text, second.style_text);
    EXPECT_EQ(first.worlds, second.worlds);
    EXPECT_EQ(first.population, second.population);
    EXPECT_EQ(first.sky, second.sky);
}

TEST_F(UniverseCreationTest, FileNamesArePlainAndUnique) {
    struct Case {
        const char* universe;
        const char* file;
    };
    // The order matters, because each creation leaves its file for the next. Blanks and
    // punctuation are dropped, the rest is cut to eight characters, and "universe" stands in when
    // nothing is left. "MY WORLD 2" finds both MyWorld2.uni and myworld22.uni taken and so ends in
    // 3.
    const Case cases[] = {{"My World 2", "MyWorld2.uni"},
                          {"!! ..\\/ --", "universe.uni"},
                          {"Abcdefghijkl", "Abcdefgh.uni"},
                          {"my world 2", "myworld22.uni"},   // MyWorld2.uni exists, case ignored
                          {"MY WORLD 2", "MYWORLD23.uni"}};
    for (const Case& c : cases) {
        std::strcpy(definition_.name, c.universe);
        create_universe(definition_);
        EXPECT_EQ(universe_file_name, c.file) << c.universe;
        EXPECT_STREQ(universe_state.universe_file_name, c.file);
        EXPECT_TRUE(save_file_exists(c.file)) << c.file;
    }
    // Five creations, five files: none was written over an earlier one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "save"), {}), 5);
}

// An empty cladogram and no species: no population record, the generators still run.
TEST_F(UniverseCreationTest, EmptyDefinitionStillMakesAWorldSkyAndStyles) {
    // Only the name is filled in; the file lists stay empty.
    UniverseDefinition empty;
    std::strcpy(empty.name, "Bare");
    create_universe(empty);
    EXPECT_TRUE(catalogue_test_exits().empty());
    EXPECT_TRUE(universe_state.population_list.empty());
    EXPECT_EQ(universe_state.world_list.size(), 1u);
    EXPECT_FALSE(universe_state.star_list.empty());
    EXPECT_FALSE(fighting_style_list.empty());  // from the stock wield tree and item classes
}

}  // namespace
