// Copies and frees of castes and body plans: what a copy leaves out, what it shares, and that
// it outlives its source (these tests matter most under AddressSanitizer and LeakSanitizer).
#include <gtest/gtest.h>

#include <vector>

#include "defs/species_builder.h"
#include "defs/species_file.h"
#include "stock/model_file.h"
#include "stock/stock_folder.h"

namespace {

// The stored body without its 1000 bytes of features (which copies leave empty).
std::vector<uint8_t> body_without_features(const BodyDefinition& b) {
    ByteWriter out;
    write_body_definition(out, b);
    std::vector<uint8_t> bytes = out.bytes();
    bytes.resize(bytes.size() - RANKED_FEATURE_SLOTS * 40);
    return bytes;
}

// A copy made without `full` keeps the destination's names, index and pronoun and has no
// model; everything else equals the source, which the copy outlives.
TEST(CasteCopy, CopyOutlivesItsFreedSource) {
    auto species = species_builder::make_species();
    const Caste& queen = *species->castes->castes[0];
    Caste copy;
    copy.name = "Kept";
    copy.index = 5;
    copy.pronoun = PRONOUN_HE;
    copy_caste(copy, queen, false);

    const std::vector<uint8_t> source_body = body_without_features(*queen.body);
    // Features are not copied; the copied body keeps its empty slots.
    EXPECT_EQ(copy.body->features[0].type, 0);
    EXPECT_TRUE(copy.body->model.model_parts.empty());

    std::shared_ptr<VariationColour> shared = queen.body->colour_variations[0]->colours[0];
    EXPECT_EQ(copy.body->colour_variations[0]->colours[0], shared);  // the same entry

    free_species_contents(*species);
    species.reset();

    EXPECT_EQ(*copy.name, "Kept");
    EXPECT_EQ(copy.index, 5);
    EXPECT_EQ(copy.pronoun, PRONOUN_HE);
    EXPECT_FALSE(copy.adjective);
    // Everything the body stores is what the source stored before it went away.
    EXPECT_EQ(body_without_features(*copy.body), source_body);
    const BodyDefinition& b = *copy.body;
    EXPECT_EQ(b.colour_variations[0]->colours[0]->chance, 700);  // the shared entry survives
    EXPECT_EQ(b.parts[0]->component.shape.iris_pattern->entries[0].colour, 20);
    EXPECT_EQ(b.parts[0]->component.shape.pupil_pattern->symbol, 34);
    EXPECT_EQ(b.circulatory_material->overrides[0]->clarity, 75);
    EXPECT_EQ(*b.material_specs[0]->material.states[0]->name, "ichor fluid");
    EXPECT_EQ(b.parts[1]->adjuncts[0]->component.tissue_layers[0]->growths[0]->scar_material->index, 0);
    EXPECT_EQ(copy.abilities.size(), 2u);
    EXPECT_EQ(*copy.abilities[0]->name, "Burrow");
    EXPECT_EQ((*copy.mental)[6].demote_speed.averages, 400 + 120 + 15);
}

// A full copy also takes the names, index and pronoun, and builds the model: the components
// with a model file are numbered in part order, each part followed by its adjuncts.
// The model files the copied caste names, in a stock folder of their own.
class CasteCopyWithModels : public StockFolderTest {};

TEST_F(CasteCopyWithModels, FullCopyNumbersTheModelledParts) {
    for (const char* name : {"skull", "fang", "tusk"}) ASSERT_TRUE(save_model_file(name, ModelRecord{}));
    auto species = species_builder::make_species();
    Caste& queen = *species->castes->castes[0];
    // Models: part 0 ("skull") and its adjunct ("fang"); part 1 and its adjunct have none.
    queen.body->parts[1]->adjuncts[0]->component.model_file = "tusk";
    Caste copy;
    copy_caste(copy, queen, true);
    EXPECT_EQ(*copy.name, "Queen");
    EXPECT_EQ(*copy.plural, "Queens");
    EXPECT_EQ(copy.pronoun, PRONOUN_SHE);
    const BodyDefinition& b = *copy.body;
    EXPECT_EQ(b.parts[0]->component.model_number, 0);
    EXPECT_EQ(b.parts[0]->adjuncts[0]->component.model_number, 1);
    EXPECT_EQ(b.parts[1]->component.model_number, 10 + 20 + 4);  // no model: left as it was
    EXPECT_EQ(b.parts[1]->adjuncts[0]->component.model_number, 2);
    EXPECT_EQ(b.model.model_parts, (std::vector<int16_t>{0, 0, 1}));
    EXPECT_EQ(b.model.model_adjuncts, (std::vector<int16_t>{-1, 0, 0}));
    EXPECT_EQ(b.features[0].type, 0);
}

TEST(CasteCopy, CasteWithoutBodyOrMindCopiesWithout) {
    auto species = species_builder::make_species();
    Caste copy;
    copy.body = species_builder::make_body(3);
    copy.mental = std::make_unique<AttributeBlock>();
    copy_caste(copy, *species->castes->castes[1], true);
    EXPECT_FALSE(copy.body);
    EXPECT_FALSE(copy.mental);
    EXPECT_TRUE(copy.abilities.empty());
    EXPECT_EQ(*copy.name, "Worker");
}

// A colour entry lives as long as any variation holds it.
TEST(CasteCopy, ColourEntriesStayWhileAnyVariationHoldsThem) {
    auto source = species_builder::make_body(4);
    BodyDefinition copy;
    copy_body_definition(copy, *source, false);
    std::weak_ptr<VariationColour> entry = source->colour_variations[0]->colours[1];
    free_body_definition_contents(*source);
    EXPECT_TRUE(source->colour_variations.empty());
    ASSERT_FALSE(entry.expired());
    EXPECT_EQ(entry.lock()->lightness.high, 70);
    free_body_definition_contents(copy);
    EXPECT_TRUE(entry.expired());
}

TEST(SpeciesFree, FreesEmptyListsInPlace) {
    auto species = species_builder::make_species();
    Caste& queen = *species->castes->castes[0];
    free_caste_contents(queen, false);
    EXPECT_EQ(*queen.name, "Queen");  // names kept when asked
    EXPECT_FALSE(queen.body);
    EXPECT_FALSE(queen.mental);
    EXPECT_TRUE(queen.abilities.empty());
    free_caste_contents(queen, true);
    EXPECT_FALSE(queen.name);
    EXPECT_FALSE(queen.plural);

    free_species_contents(*species);
    EXPECT_FALSE(species->name);
    EXPECT_FALSE(species->adjective);
    EXPECT_FALSE(species->castes);
    EXPECT_EQ(species->seed, 918273);  // scalars stay

    auto body = species_builder::make_body(8);
    free_body_definition_contents(*body);
    EXPECT_TRUE(body->parts.empty());
    EXPECT_TRUE(body->growth_names.empty());
    EXPECT_TRUE(body->growth_group_names.empty());
    EXPECT_FALSE(body->circulatory_material);
    EXPECT_TRUE(body->stance_parts.empty());
    EXPECT_TRUE(body->stance_adjuncts.empty());
    EXPECT_TRUE(body->contacts.empty());
    EXPECT_TRUE(body->default_attacks.empty());

    BodyPartDef part;
    copy_body_part_def(part, *species_builder::make_body(9)->parts[0]);
    free_body_part_def(part);
    EXPECT_FALSE(part.name);
    EXPECT_TRUE(part.adjuncts.empty());
    EXPECT_TRUE(part.component.tissue_layers.empty());
    EXPECT_FALSE(part.component.shape.iris_pattern);
}

// A species without castes frees only its names.
TEST(SpeciesFree, GeneratedSpeciesFreesItsNames) {
    Species s;
    s.name = "Drift";
    s.plural = "Drifts";
    s.clade_index = 4;
    free_species_contents(s);
    EXPECT_FALSE(s.name);
    EXPECT_FALSE(s.plural);
    EXPECT_FALSE(s.castes);
    EXPECT_EQ(s.clade_index, 4);
}

}  // namespace
