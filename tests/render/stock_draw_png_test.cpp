// Draws the game's own stock species in the offscreen GL context with their real textures and
// writes the pictures as PNGs into the build folder to be looked at: each species at the three
// detail levels, a corpse lying on its trunk, and a creature holding what its equipment put in
// its hands. Each picture must show something besides the background.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "defs/species.h"
#include "gen/creature_creation.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "platform/game_files.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/body_meshes.h"
#include "render/creature_draw.h"
#include "render/item_draw.h"
#include "render/png_writer.h"
#include "save/world_teardown.h"
#include "sim/body_copy.h"
#include "sim/creature.h"
#include "support/gl_context.h"
#include "support/stock_catalogue.h"

namespace {

constexpr int SIZE = 256;
const float BACKGROUND[3] = {0.15f, 0.2f, 0.3f};

// A plain file name from a species name.
std::string file_word(const char* name) {
    std::string word;
    for (const char* c = name; *c; ++c)
        word += std::isalnum(static_cast<unsigned char>(*c)) ? static_cast<char>(std::tolower(*c)) : '_';
    return word.empty() ? "unnamed" : word;
}

// The box about the slot's vertices: its centre and half its largest side.
struct Frame {
    float centre[3] = {0, 0, 0};
    float reach = 1;
};
Frame frame_of(const MeshSlot& slot) {
    float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i + 2 < slot.vertices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], slot.vertices[i + k]);
            high[k] = std::max(high[k], slot.vertices[i + k]);
        }
    Frame frame;
    if (slot.vertices.size() < 3) return frame;
    for (int k = 0; k < 3; ++k) {
        frame.centre[k] = (low[k] + high[k]) / 2;
        frame.reach = std::max(frame.reach, (high[k] - low[k]) / 2);
    }
    return frame;
}

// An orthographic view from the front, a little above and to the side, z up, centred on the
// frame; depth test and back-face culling on as in the game's world pass, so faces wound the
// wrong way show as holes.
void begin_view(const Frame& frame, float zoom) {
    reset_test_gl_state(SIZE, SIZE);
    glClearColor(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float half = 1.1f * frame.reach * zoom;
    glOrtho(-half, half, -half, half, -4 * frame.reach, 4 * frame.reach);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-75, 1, 0, 0);
    glRotatef(-60, 0, 0, 1);
    glTranslatef(-frame.centre[0], -frame.centre[1], -frame.centre[2]);
}

// Pixels that are not the background.
size_t drawn_pixels(const TestPixels& pixels) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3) {
        bool background = true;
        for (int k = 0; k < 3; ++k)
            background = background && std::abs(pixels.rgb[i + k] - static_cast<int>(BACKGROUND[k] * 255 + 0.5f)) <= 2;
        n += !background;
    }
    return n;
}

class StockDrawPngTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path game = VESSMARK_GAME_DIR;
        if (!std::filesystem::exists(game / "stock" / "stock.cld")) GTEST_SKIP() << "game/stock is not filled";
        out_dir_ = game.parent_path();
        close_test_gl_context();
        if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
        previous_root_ = game_root();
        saved_models_ = creature_models;
        saved_level_ = prog_level;
        saved_random_ = random_state;
        creature_models = 1;
        selected_creature = -1;
        // Textures go to GL, so the pictures show them.
        set_texture_sink(nullptr);
        loaded_ = true;
        ASSERT_TRUE(load_stock_catalogue());
    }
    void TearDown() override {
        if (!loaded_) return;
        clear_world(CLEAR_EVERYTHING);
        set_game_root(previous_root_);
        creature_models = saved_models_;
        prog_level = saved_level_;
        random_state = saved_random_;
    }
    // Draws and writes one picture; false when it shows nothing.
    bool picture(const std::string& name, const Frame& frame, float zoom, const std::function<void()>& draw) {
        begin_view(frame, zoom);
        draw();
        glFinish();
        EXPECT_EQ(take_gl_error(), 0u) << name;
        const TestPixels pixels = read_test_pixels();
        const std::string file = (out_dir_ / ("stock_draw_" + name + ".png")).string();
        EXPECT_TRUE(png_writer::write_png(file, pixels.width, pixels.height, 3, top_down_rows(pixels))) << file;
        return drawn_pixels(pixels) > 0;
    }

    std::filesystem::path out_dir_;
    std::string previous_root_;
    uint8_t saved_models_ = 1;
    int16_t saved_level_ = 0;
    int32_t saved_random_ = 0;
    bool loaded_ = false;
};

bool holds_item(const Creature& creature) {
    for (const auto& grasp : creature.grasps.grasps)
        if (grasp)
            for (const auto& frame : grasp->frames)
                if (frame && frame->item) return true;
    return false;
}

TEST_F(StockDrawPngTest, EachSpeciesAtThreeLevelsACorpseAndAHeldWeaponShowSomething) {
    ASSERT_FALSE(species_table.empty());
    int32_t holder = -1;
    for (size_t s = 0; s < species_table.size(); ++s) {
        CreationRequest request;
        init_creation_request(request);
        request.species = static_cast<int32_t>(s);
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        create_creature(*entry->handle, request, 1, 0, entry.get());
        destroy_creation_request(request);
        creature_list.push_back(std::move(entry));
        const int32_t index = static_cast<int32_t>(creature_list.size() - 1);
        Creature& creature = *creature_list.back()->handle->creature;
        ASSERT_TRUE(creature.body);
        const std::string species = file_word(text_or_empty(species_table[s]->name));
        const Frame frame = frame_of(creature.body->meshes[MESH_SLOT_DRAWN]);
        for (int16_t level = MESH_DETAIL_FULL; level <= MESH_DETAIL_TRASHY; ++level)
            EXPECT_TRUE(picture(species + "_level" + std::to_string(level), frame, 1,
                                [&] { draw_creature(index, 0, 0, 0, level); }))
                << species << " level " << level;
        if (holder < 0 && holds_item(creature)) holder = index;

    }

    // A creature with something in its hands, whole and close up about its first held item.
    ASSERT_GE(holder, 0) << "no stock creature was equipped with a held item";
    {
        const Creature& creature = *creature_list[static_cast<size_t>(holder)]->handle->creature;
        const std::string species =
            file_word(text_or_empty(species_table[static_cast<size_t>(creature.body->species)]->name));
        const Frame whole = frame_of(creature.body->meshes[MESH_SLOT_DRAWN]);
        auto draw = [&] { draw_creature(holder, 0, 0, 0, MESH_DETAIL_FULL); };
        EXPECT_TRUE(picture("held_" + species, whole, 1, draw));
        Frame hand = whole;
        bool found = false;
        for (const auto& grasp : creature.grasps.grasps)
            for (const auto& frame : grasp->frames)
                if (frame->item && frame->item->placements[MESH_SLOT_DRAWN]  && !found) {
                    const MeshSlot& slot = creature.body->meshes[MESH_SLOT_DRAWN];
                    const size_t m = static_cast<size_t>(std::max(frame->holding_model, 0));
                    if (3 * m + 2 < slot.origins.size())
                        for (int k = 0; k < 3; ++k) hand.centre[k] = slot.origins[3 * m + k];
                    found = true;
                }
        EXPECT_TRUE(picture("held_" + species + "_hand", hand, 0.25f, draw));
    }

    // The first species' body as a corpse, lying on its root model, drawn as an item.
    ItemInstance corpse;
    corpse.components.resize(1);
    corpse.components[0].kind = COMPONENT_BODY;
    ItemBodyData& data = corpse.components[0].data.emplace<ItemBodyData>();
    data.body = std::make_unique<CreatureBody>();
    CreatureBody& body = *data.body;
    copy_creature_body(body, *creature_list[0]->handle->creature->body);
    std::vector<uint8_t> resting(body.meshes[MESH_SLOT_REST].part_shown.size(), 0);
    if (!resting.empty()) resting[0] = 1;
    rebuild_body_meshes(body, resting);
    copy_mesh_slot(body.meshes[MESH_SLOT_DRAWN], body.meshes[MESH_SLOT_REST]);
    update_mesh_visibility(body, false);
    body.facing = 0.6f;
    prog_level = MESH_DETAIL_FULL;
    EXPECT_TRUE(picture("corpse", frame_of(body.meshes[MESH_SLOT_DRAWN]), 1, [&] { draw_item(corpse, nullptr, 0, 0, 0, -1); }));
    EXPECT_FALSE(corpse.model);
}

}  // namespace
