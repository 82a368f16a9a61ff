// Copies and frees of body components, tissue layers and growths: a copy owns everything it
// holds, and each free releases exactly what it names.
#include <gtest/gtest.h>

#include <vector>

#include "defs/body_component.h"
#include "defs/body_component_fixture.h"

namespace {

// Builds components from a serialised fixture, then copies, frees or initialises them and checks
// what is left. Most copy checks write both sides back to bytes and compare those, so a difference
// in any written field shows up without naming it. Bytes cannot reveal shared storage, so the
// tests also compare pointers or destroy the source before looking at the copy. Each call here
// decodes the fixture afresh, so two results are equal in content but own separate objects.
std::unique_ptr<BodyComponent> read_full_component() {
    auto c = std::make_unique<BodyComponent>();
    init_body_component(*c);
    const ComponentFixture fixture = full_component_fixture(file_version);
    ByteReader in(fixture.f.bytes);
    EXPECT_TRUE(read_body_component(in, *c, file_version));
    return c;
}

// Covers just what write_body_component puts out. Ownership has to be checked separately.
std::vector<uint8_t> write_component(const BodyComponent& c) {
    ByteWriter out;
    write_body_component(out, c);
    return out.bytes();
}

TEST(BodyComponentCopy, DeepCopySurvivesFreeingItsSource) {
    auto source = read_full_component();
    // Taken while the source is intact, because it is freed before the final comparison.
    const std::vector<uint8_t> expected = write_component(*source);

    BodyComponent copy;
    init_body_component(copy);
    copy_body_component(copy, *source);
    // Nothing is shared: patterns, layers, growths, materials and attack parts are new.
    EXPECT_NE(copy.shape.iris_pattern.get(), source->shape.iris_pattern.get());
    EXPECT_NE(copy.shape.pupil_pattern.get(), source->shape.pupil_pattern.get());
    EXPECT_NE(copy.attack.get(), source->attack.get());
    const Growth& copied_growth = *copy.tissue_layers[0]->growths[0];
    // Refers into the source, so it must not be used once the source is freed below.
    const Growth& source_growth = *source->tissue_layers[0]->growths[0];
    EXPECT_NE(copied_growth.shape.stamen_pattern.get(), source_growth.shape.stamen_pattern.get());
    EXPECT_NE(copied_growth.shape.pistil_pattern.get(), source_growth.shape.pistil_pattern.get());
    EXPECT_NE(copied_growth.scar_material.get(), source_growth.scar_material.get());
    EXPECT_NE(copy.tissue_layers[0]->material.overrides[0].get(),
              source->tissue_layers[0]->material.overrides[0].get());

    // Frees the contents and then destroys the object, so anything the copy still borrowed would
    // be gone by the time it is written out.
    free_body_component(*source);
    source.reset();
    EXPECT_EQ(write_component(copy), expected);
}

TEST(BodyComponentCopy, CopyReplacesWhatTheDestinationHeld) {
    auto source = read_full_component();
    BodyComponent dst;
    // The destination starts as a different shape with layers and a texture of its own. A copy
    // that appended, or left old members in place, would not match the source's bytes.
    dst.shape_kind = SHAPE_FLOWER;
    dst.shape.stamen_pattern = std::make_unique<ColourPattern>();
    for (int i = 0; i < 3; ++i) dst.tissue_layers.push_back(std::make_unique<TissueLayer>());
    dst.custom_textures.push_back(std::make_unique<CustomTexture>());
    copy_body_component(dst, *source);
    EXPECT_EQ(dst.shape.stamen_pattern, nullptr);  // an Eye holds no flower patterns
    EXPECT_EQ(write_component(dst), write_component(*source));

    // A copy that cleared its destination before reading the source would lose everything here.
    // The separate source object still holds the expected content.
    copy_body_component(dst, dst);  // copying onto itself changes nothing
    EXPECT_EQ(write_component(dst), write_component(*source));
}

TEST(BodyComponentCopy, LayerAndGrowthCopiesAreIndependent) {
    auto source = read_full_component();
    TissueLayer layer;
    copy_tissue_layer(layer, *source->tissue_layers[0]);
    Growth growth;
    copy_growth(growth, *source->tissue_layers[0]->growths[0]);
    PartFunction function;
    copy_function_entry(function, *source->functions[0]);
    // Destroyed before any copy is examined, so the layer, growth and function must stand on their
    // own.
    source.reset();

    ByteWriter layer_out, layer_expected;
    write_tissue_layer(layer_out, layer);
    // The first component is gone, so the expected bytes come from a second one decoded from the
    // same fixture.
    auto again = read_full_component();
    write_tissue_layer(layer_expected, *again->tissue_layers[0]);
    EXPECT_EQ(layer_out.bytes(), layer_expected.bytes());

    ByteWriter growth_out, growth_expected;
    write_growth(growth_out, growth);
    write_growth(growth_expected, *again->tissue_layers[0]->growths[0]);
    EXPECT_EQ(growth_out.bytes(), growth_expected.bytes());
    // The function entry is checked by two of its values rather than by its written bytes.
    EXPECT_EQ(function.field, 6);
    EXPECT_EQ(function.end_max_temp, 3300);
}

// Freeing empties the component but leaves the object itself valid: owned pointers become null,
// lists become empty and plain values stay as they were.
TEST(BodyComponentFree, ComponentReleasesWhatItOwnsAndKeepsItsScalars) {
    auto c = read_full_component();
    free_body_component(*c);
    EXPECT_EQ(c->shape.iris_pattern, nullptr);
    EXPECT_EQ(c->shape.pupil_pattern, nullptr);
    EXPECT_EQ(c->attack, nullptr);
    EXPECT_TRUE(c->tissue_layers.empty());
    EXPECT_TRUE(c->functions.empty());
    // The optional must be unset, which is different from holding an empty string.
    EXPECT_FALSE(c->model_file.has_value());
    EXPECT_TRUE(c->custom_textures.empty());
    EXPECT_TRUE(c->deformation_types.empty());
    EXPECT_TRUE(c->deformation_degree_low.empty());
    EXPECT_TRUE(c->deformation_mid_point.empty());
    EXPECT_TRUE(c->deformation_degree_high.empty());
    EXPECT_TRUE(c->deformation_averages.empty());
    // The kind survives even though the eye's patterns are gone, so after a free it does not imply
    // that any pattern is present.
    EXPECT_EQ(c->shape_kind, SHAPE_EYE);
    EXPECT_EQ(c->size, 12.5);
    EXPECT_EQ(c->symmetry_body_part, 3);
}

// The narrowest of the frees: the layer loses its growths and name but keeps its material, scar
// material and variations.
TEST(BodyComponentFree, LayerGrowthsAndNameOnly) {
    auto c = read_full_component();
    TissueLayer& layer = *c->tissue_layers[0];
    free_tissue_layer_growths(layer);
    EXPECT_TRUE(layer.growths.empty());
    EXPECT_FALSE(layer.name.has_value());
    EXPECT_EQ(layer.material.overrides.size(), 1u);
    EXPECT_NE(layer.scar_material, nullptr);
    EXPECT_EQ(layer.material_variations.size(), 2u);
}

TEST(BodyComponentFree, GrowthContentsLeaveMaterialAndVariations) {
    auto c = read_full_component();
    Growth& g = *c->tissue_layers[0]->growths[0];
    free_growth_contents(g);
    EXPECT_FALSE(g.name.has_value());
    EXPECT_FALSE(g.group_name.has_value());
    // Unlike the layer free above, this one does release the scar material, while the scar
    // variations stay.
    EXPECT_EQ(g.scar_material, nullptr);
    EXPECT_EQ(g.attack, nullptr);
    EXPECT_EQ(g.shape.stamen_pattern, nullptr);
    EXPECT_EQ(g.shape.pistil_pattern, nullptr);
    EXPECT_EQ(g.material.index, 11);
    EXPECT_EQ(g.material.overrides.size(), 1u);
    EXPECT_EQ(g.material_variations.size(), 3u);
    EXPECT_EQ(g.scar_variations.size(), 2u);
}

// Initialising is not a substitute for freeing. On a filled component it clears lists, but the
// model file, the attack and the scalars keep their old values, so a caller who wants those owned
// parts gone needs free_body_component.
TEST(BodyComponentInit, EmptiesTheEightListsOnly) {
    auto c = read_full_component();
    init_body_component(*c);
    EXPECT_TRUE(c->tissue_layers.empty());
    EXPECT_TRUE(c->functions.empty());
    EXPECT_TRUE(c->custom_textures.empty());
    EXPECT_TRUE(c->deformation_types.empty());
    EXPECT_TRUE(c->deformation_averages.empty());
    EXPECT_EQ(c->model_file, "eyeball");
    EXPECT_NE(c->attack, nullptr);
    EXPECT_EQ(c->size, 12.5);
}

}  // namespace
