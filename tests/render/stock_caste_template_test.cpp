// Every caste of every stock species gets a whole template from the game's own model files
// without a message box: each model file named loads, the lists are parallel and every index
// stays inside its list.
#include <gtest/gtest.h>

#include <string>

#include "defs/species.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/texture_sink.h"
#include "render/model_template.h"
#include "save/world_teardown.h"
#include "stock/model_file.h"
#include "support/stock_catalogue.h"
#include "support/stock_world.h"

namespace {

// Checks one set of parallel triangle lists: the length of textures gives the triangle count n,
// and each triangle needs three corners, six UV floats, one kind and one model. The full set and
// both reduced sets pass through here, since all of them index the same vertices and textures of
// m.
void expect_set_consistent(const ModelTemplate& m, const std::vector<int32_t>& corners, const std::vector<float>& uvs,
                           const std::vector<int32_t>& textures, const std::vector<uint8_t>& kinds,
                           const std::vector<int16_t>& models) {
    const size_t n = textures.size();
    EXPECT_EQ(corners.size(), n * 3);
    EXPECT_EQ(uvs.size(), n * 6);
    EXPECT_EQ(kinds.size(), n);
    EXPECT_EQ(models.size(), n);
    // Part and overlay textures share one index range: with three part and two overlay textures, 0
    // to 4 are valid.
    const size_t texture_count = m.part_textures.size() + m.overlay_textures.size();
    for (int32_t c : corners) {
        // A corner is an offset into the flat float list, not a vertex number, so it steps by
        // three and its last coordinate is at c + 2. With 12 floats, 9 is the last valid corner.
        EXPECT_EQ(c % 3, 0);
        EXPECT_LT(static_cast<size_t>(c) + 2, m.vertices.size());
    }
    // The cast turns a negative index into a huge value, so this bound rejects negatives too.
    for (int32_t t : textures) EXPECT_LT(static_cast<size_t>(t), texture_count);
    for (uint8_t k : kinds) EXPECT_LE(k, 2);
    for (int16_t model : models) EXPECT_LT(static_cast<size_t>(model), m.model_parts.size());
}

TEST(StockCasteTemplates, EveryCasteBuildsWithoutABox) {
    if (!stock_folder_ready()) GTEST_SKIP() << "game/stock is not filled";
    const std::string previous = game_root();
    RecordingTextureSink sink;
    set_texture_sink(&sink);
    // Boxes left by an earlier test would fail the emptiness check at the end.
    clear_recorded_boxes();
    ASSERT_TRUE(load_stock_catalogue());
    size_t castes = 0, models = 0;
    for (size_t s = 0; s < species_table.size(); ++s) {
        if (!species_table[s]->castes) continue;
        for (const auto& caste : species_table[s]->castes->castes) {
            if (!caste->body) continue;
            const BodyDefinition& body = *caste->body;
            const ModelTemplate& m = body.model;
            SCOPED_TRACE(std::string(text_or_empty(species_table[s]->name)) + " caste " + std::to_string(caste->index));
            ++castes;
            // Every component naming a model file has a model in the template.
            size_t named = 0;
            for (const auto& part : body.parts) {
                named += part->component.model_file.has_value();
                for (const auto& adjunct : part->adjuncts) named += adjunct->component.model_file.has_value();
            }
            EXPECT_EQ(m.model_parts.size(), named);
            models += m.model_parts.size();
            if (named == 0) continue;
            EXPECT_FALSE(m.face_textures.empty());
            EXPECT_EQ(m.part_textures.size(), named + 1);
            EXPECT_EQ(m.model_origins.size(), named * 3);
            // The extra last entry closes the final model's range and counts floats: models of 4
            // and 2 vertices give 0, 12, 18.
            EXPECT_EQ(m.model_vertex_starts.size(), named + 1);
            EXPECT_EQ(static_cast<size_t>(m.model_vertex_starts.back()), m.vertices.size());
            expect_set_consistent(m, m.face_corners, m.face_uvs, m.face_textures, m.face_kinds, m.face_models);
            for (int d = 0; d < 2; ++d)
                expect_set_consistent(m, m.reduced_corners[d], m.reduced_uvs[d], m.reduced_textures[d],
                                      m.reduced_kinds[d], m.reduced_models[d]);
            EXPECT_EQ(m.reduced_textures[1].size(), 4u);
            // Morph points are bounded by source_vertex_map, not by the vertices list that corners
            // index.
            for (const auto& morph : m.morphs)
                for (int32_t p : morph->morph_points) EXPECT_LT(static_cast<size_t>(p), m.source_vertex_map.size());
            EXPECT_GT(body.model_extents[2], 0.0f);
        }
    }
    // The streamed front() is evaluated only on failure, when the list has an entry.
    EXPECT_TRUE(recorded_boxes().empty()) << recorded_boxes().front().text;
    // Without these two totals, a catalogue with no castes or no models would pass the loops
    // unchecked.
    EXPECT_GT(castes, 0u);
    EXPECT_GT(models, castes);
    RecordProperty("castes", static_cast<int>(castes));
    RecordProperty("models", static_cast<int>(models));
    clear_world(CLEAR_EVERYTHING);
    set_texture_sink(nullptr);
    set_game_root(previous);
    clear_recorded_boxes();
}

}  // namespace
