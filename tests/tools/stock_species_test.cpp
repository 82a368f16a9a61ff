// The stock species as the game makes them: the default universe's catalogue over the built
// stock folder, every species generated, and every caste checked for a body that lives through
// its health checks and looks like what its species is said to be.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/app_hooks.h"
#include "app/title_universe.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "defs/species_file.h"
#include "defs/species_generation.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "save/world_teardown.h"
#include "stock/catalogue.h"
#include "stock/material.h"
#include "world/universe_state.h"

namespace {

int catalogue_exit = 0;
void record_exit(int code) { catalogue_exit = code; }
uint32_t fixed_ticks() { return 777; }

std::string name_of(const OwnedText& t) { return t ? *t : std::string("(none)"); }

bool has_function(const BodyComponent& c, int16_t type) {
    for (const auto& f : c.functions)
        if (f && f->type == type) return true;
    return false;
}

// Every part's component and every adjunct's, with a label for messages.
void for_each_component(const BodyDefinition& body,
                        const std::function<void(const BodyComponent&, const std::string&)>& visit) {
    for (const auto& part : body.parts) {
        visit(part->component, name_of(part->name));
        for (const auto& adjunct : part->adjuncts)
            visit(adjunct->component, name_of(part->name) + "/" + name_of(adjunct->name));
    }
}

const BodyComponent* node_component(const BodyDefinition& body, const TractNode& node) {
    if (node.part < 0 || static_cast<size_t>(node.part) >= body.parts.size()) return nullptr;
    const BodyPartDef& part = *body.parts[static_cast<size_t>(node.part)];
    if (node.adjunct == -1) return &part.component;
    if (node.adjunct < 0 || static_cast<size_t>(node.adjunct) >= part.adjuncts.size()) return nullptr;
    return &part.adjuncts[static_cast<size_t>(node.adjunct)]->component;
}

// The components of every node of the tract type that has the role.
std::vector<const BodyComponent*> role_components(const BodyDefinition& body, int32_t type, int16_t role) {
    std::vector<const BodyComponent*> out;
    for (const auto& tract : body.tracts) {
        if (tract->type != type) continue;
        for (const auto& node : tract->nodes)
            for (int16_t r : node->roles)
                if (r == role) out.push_back(node_component(body, *node));
    }
    return out;
}

// Lower-case name of the material a reference denotes, "" when it denotes none.
std::string material_name(const MaterialRef& ref) {
    const Material* m = resolve_material_ref(ref);
    if (!m || !m->name) return "";
    std::string s = *m->name;
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Names of every tissue and growth material of the body.
std::vector<std::string> tissue_names(const BodyDefinition& body) {
    std::vector<std::string> out;
    for_each_component(body, [&](const BodyComponent& c, const std::string&) {
        for (const auto& layer : c.tissue_layers) {
            out.push_back(material_name(layer->material));
            for (const auto& growth : layer->growths) out.push_back(material_name(growth->material));
        }
    });
    return out;
}

bool any_contains(const std::vector<std::string>& names, const std::string& word) {
    for (const std::string& n : names)
        if (n.find(word) != std::string::npos) return true;
    return false;
}

class StockSpeciesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        saved_root_ = game_root();
        saved_hooks_ = app_hooks;
        app_hooks.tick_count = fixed_ticks;
        set_game_root(VESSMARK_GAME_DIR);
        UniverseDefinition definition;
        set_new_universe_defaults(definition);
        init_universe_state();
        take_definition_files(definition, universe_state);
        catalogue_exit_process = record_exit;
        clear_recorded_boxes();
        build_encyclopedia(universe_state);
        boxes_ = recorded_boxes().size();
        for (size_t i = 0; i < species_table.size(); ++i) ensure_species_generated(static_cast<int32_t>(i));
    }
    static void TearDownTestSuite() {
        clear_world(CLEAR_EVERYTHING);
        clear_recorded_boxes();
        app_hooks = saved_hooks_;
        set_game_root(saved_root_);
    }

    static std::string saved_root_;
    static AppHooks saved_hooks_;
    static size_t boxes_;
};
std::string StockSpeciesTest::saved_root_;
AppHooks StockSpeciesTest::saved_hooks_;
size_t StockSpeciesTest::boxes_ = 0;

TEST_F(StockSpeciesTest, DefaultUniverseLoadsEveryCreatureFileWithNoBox) {
    EXPECT_EQ(boxes_, 0u);
    EXPECT_EQ(catalogue_exit, 0);
    const char* expected[] = {"Human",  "Kobold", "Goblin",      "Leaf-Tailed Gecko Man", "Naked Mole Dog", "Giant Ant",
                              "Dragon", "Titan",  "Face Horror", "Fleshball",             "Shadow Demon"};
    ASSERT_EQ(species_table.size(), std::size(expected));
    for (size_t i = 0; i < species_table.size(); ++i) EXPECT_EQ(name_of(species_table[i]->name), expected[i]);
}

// What keeps every caste alive at its health checks, and what makes it a body at all.
TEST_F(StockSpeciesTest, EveryCasteIsALivingBodyOfTissue) {
    ASSERT_FALSE(species_table.empty());
    for (const auto& species : species_table) {
        ASSERT_TRUE(species->castes) << name_of(species->name);
        ASSERT_FALSE(species->castes->castes.empty()) << name_of(species->name);
        for (const auto& caste : species->castes->castes) {
            SCOPED_TRACE(name_of(species->name) + ", " + name_of(caste->name));
            ASSERT_TRUE(caste->body) << "no body";
            const BodyDefinition& body = *caste->body;
            ASSERT_FALSE(body.parts.empty());
            EXPECT_TRUE(std::isfinite(body.size) && body.size >= 100) << body.size;
            EXPECT_NEAR(body.size, sum_part_sizes(body), body.size * 1e-9);
            for_each_component(body, [](const BodyComponent& c, const std::string& part) {
                EXPECT_FALSE(c.tissue_layers.empty()) << part << " has no tissue";
                for (const auto& layer : c.tissue_layers)
                    EXPECT_NE(material_name(layer->material), "") << part << ": a tissue of no material";
                EXPECT_TRUE(std::isfinite(c.size) && c.size > 0) << part << " size " << c.size;
            });
            // What a part carries (an eye, a brain, a tooth) is smaller than the part.
            for (const auto& part : body.parts)
                for (const auto& adjunct : part->adjuncts)
                    EXPECT_LT(adjunct->component.size, part->component.size)
                        << name_of(part->name) << "/" << name_of(adjunct->name);
            // A part the body stands on, or it lies on the ground for life.
            EXPECT_FALSE(body.stance_parts.empty());

            if (body.consciousness == CONSCIOUSNESS_CENTRALIZED) {
                bool thinks = false;
                for (const BodyComponent* c : role_components(body, TRACT_NERVOUS, ROLE_NERVOUS_THOUGHT))
                    thinks = thinks || (c && has_function(*c, FUNCTION_CONSCIOUSNESS));
                EXPECT_TRUE(thinks) << "needs consciousness but has no thinking node: dies at once";
            }
            if (body.respiration == RESPIRATION_BY_ORGAN) {
                const auto pumps = role_components(body, TRACT_RESPIRATORY, ROLE_RESPIRATORY_MOVEMENT);
                const auto lungs = role_components(body, TRACT_RESPIRATORY, ROLE_RESPIRATORY_RESPIRATE);
                EXPECT_FALSE(lungs.empty()) << "breathes by organ but has none";
                for (const BodyComponent* c : pumps) EXPECT_TRUE(c && has_function(*c, FUNCTION_MOVEMENT));
                for (const BodyComponent* c : lungs) EXPECT_TRUE(c && has_function(*c, FUNCTION_RESPIRATION));
            }
            if (body.circulation != CIRCULATION_NONE) {
                const auto hearts = role_components(body, TRACT_CIRCULATORY, ROLE_CIRCULATORY_PUMP);
                EXPECT_FALSE(hearts.empty()) << "has blood but no pump";
                for (const BodyComponent* c : hearts) EXPECT_TRUE(c && has_function(*c, FUNCTION_CIRCULATION));
                ASSERT_TRUE(body.circulatory_material);
                const Material* blood = resolve_material_ref(*body.circulatory_material);
                ASSERT_TRUE(blood);
                const int16_t state = body.circulatory_material->state;
                ASSERT_TRUE(state >= 0 && static_cast<size_t>(state) < blood->states.size());
                EXPECT_EQ(blood->states[static_cast<size_t>(state)]->kind, STATE_LIQUID);
                // And it stays liquid at the body's own temperature.
                EXPECT_EQ(find_material_state_at_temperature(*blood, body.body_temperature), state);
                EXPECT_GE(body.blood_amount, 1.0);
            }
            if (body.body_temperature > 3000) {
                bool regulates = false;
                for_each_component(body, [&](const BodyComponent& c, const std::string&) {
                    regulates = regulates || has_function(c, FUNCTION_REGULATE_TEMPERATURE);
                });
                EXPECT_TRUE(regulates) << "warm-blooded (" << body.body_temperature << ") without regulation";
            }
        }
    }
}

// Limbs of a section: the parts of that form-node type whose parent is not of it (each chain of
// upper limb, lower limb and hand or foot counts once).
int limb_count(const BodyDefinition& body, int16_t section) {
    int n = 0;
    for (const auto& part : body.parts) {
        if (part->form_node_type != section) continue;
        const bool chain_start = part->parent < 0 || static_cast<size_t>(part->parent) >= body.parts.size() ||
                                 body.parts[static_cast<size_t>(part->parent)]->form_node_type != section;
        n += chain_start ? 1 : 0;
    }
    return n;
}

int shape_count(const BodyDefinition& body, int16_t kind) {
    int n = 0;
    for (const auto& part : body.parts) n += part->component.shape_kind == kind ? 1 : 0;
    return n;
}

// What each species is said to be, as a table: -1 leaves a count unchecked.
struct SpeciesLook {
    const char* name;
    size_t castes;
    double smallest, largest;  // caste 0's body size
    int arms, legs, wings;
    const char* has_tissue;    // a word some tissue's material name holds, or ""
    const char* lacks_tissue;  // a word no tissue's material name holds, or ""
};
constexpr int16_t WING_SECTION = 6;
const SpeciesLook LOOKS[] = {
    {"Human", 2, 40000, 100000, 2, 2, 0, "skin", ""},
    {"Kobold", 2, 10000, 35000, 2, 2, 0, "scale", "hair"},
    {"Goblin", 2, 20000, 50000, 2, 2, 0, "skin", ""},
    {"Leaf-Tailed Gecko Man", 2, 30000, 80000, 2, 2, 0, "scale", "hair"},
    {"Naked Mole Dog", 2, 5000, 25000, 0, 4, 0, "skin", "hair"},
    {"Giant Ant", 4, 40000, 120000, 0, 6, 0, "chitin", "hair"},
    {"Dragon", 2, 1000000, 10000000, 0, 4, 2, "scale", "hair"},
    {"Titan", 2, 10000000, 60000000, 2, 2, 0, "skin", ""},
    {"Face Horror", 1, 30000, 150000, 0, 0, 0, "", "hair"},
    {"Fleshball", 1, 20000, 50000, 0, 0, 0, "flesh", "hair"},
    {"Shadow Demon", 1, 30000, 120000, 4, 2, 0, "shadow", "hair"},
};

TEST_F(StockSpeciesTest, EverySpeciesLooksLikeWhatItIs) {
    ASSERT_EQ(species_table.size(), std::size(LOOKS));
    for (size_t i = 0; i < std::size(LOOKS); ++i) {
        const SpeciesLook& look = LOOKS[i];
        SCOPED_TRACE(look.name);
        const Species& species = *species_table[i];
        ASSERT_EQ(name_of(species.name), look.name);
        ASSERT_TRUE(species.castes);
        ASSERT_EQ(species.castes->castes.size(), look.castes);
        // Two castes are the two sexes.
        if (look.castes == 2) {
            EXPECT_EQ(species.castes->castes[0]->pronoun, PRONOUN_SHE);
            EXPECT_EQ(species.castes->castes[1]->pronoun, PRONOUN_HE);
        }
        ASSERT_TRUE(species.castes->castes[0]->body);
        const BodyDefinition& body = *species.castes->castes[0]->body;
        EXPECT_GE(body.size, look.smallest);
        EXPECT_LE(body.size, look.largest);
        if (look.arms >= 0) {
            EXPECT_EQ(limb_count(body, SECTION_ARM), look.arms);
        }
        if (look.legs >= 0) {
            EXPECT_EQ(limb_count(body, SECTION_LEG), look.legs);
        }
        if (look.wings >= 0) {
            EXPECT_EQ(limb_count(body, WING_SECTION), look.wings);
            EXPECT_EQ(shape_count(body, SHAPE_WING), look.wings);
        }
        const std::vector<std::string> tissues = tissue_names(body);
        if (*look.has_tissue) {
            EXPECT_TRUE(any_contains(tissues, look.has_tissue)) << "no " << look.has_tissue;
        }
        if (*look.lacks_tissue) {
            EXPECT_FALSE(any_contains(tissues, look.lacks_tissue)) << "has " << look.lacks_tissue;
        }
        // Every later caste is its own size but the same body plan.
        for (const auto& caste : species.castes->castes) {
            ASSERT_TRUE(caste->body);
            EXPECT_EQ(caste->body->parts.size(), body.parts.size());
        }
    }
    // Among themselves: the small folk are smaller than humans, the titan dwarfs them all.
    auto size_of = [](size_t i) { return species_table[i]->castes->castes[0]->body->size; };
    EXPECT_LT(size_of(1), size_of(0));
    EXPECT_LT(size_of(2), size_of(0));
    EXPECT_GT(size_of(7), 100 * size_of(0));
    EXPECT_GT(size_of(7), size_of(6));
    // Ant workers are smaller than their queen.
    const auto& ants = species_table[5]->castes->castes;
    for (size_t k = 1; k < ants.size(); ++k) EXPECT_LT(ants[k]->body->size, ants[0]->body->size) << name_of(ants[k]->name);
}

// The fleshball is stored whole: the catalogue keeps its one caste as the file gives it and
// generation leaves it alone.
TEST_F(StockSpeciesTest, FleshballIsStoredWhole) {
    ASSERT_GE(species_table.size(), 10u);
    const Species& fleshball = *species_table[9];
    EXPECT_EQ(fleshball.type, SPECIES_FULLY_SPECIFIED);
    ASSERT_TRUE(fleshball.castes);
    EXPECT_EQ(fleshball.castes->species_index, 9);
    ASSERT_EQ(fleshball.castes->castes.size(), 1u);
    const BodyDefinition& body = *fleshball.castes->castes[0]->body;
    ASSERT_FALSE(body.parts.empty());
    EXPECT_EQ(name_of(body.parts[0]->name), "body");
    // Its tissues are its own materials, found through its place in the universe.
    for (const auto& layer : body.parts[0]->component.tissue_layers) {
        EXPECT_EQ(layer->material.kind, REF_SPECIES_MATERIAL);
        EXPECT_EQ(layer->material.species, 9);
    }
}

}  // namespace
