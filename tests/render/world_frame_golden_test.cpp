// Whole world-view frames of a small fixture (a chunk of ground, two creatures of the fixture
// caste, an item lying on the ground, a liquid pool, a star and a sun): one recorded through GL
// feedback and pinned, so the order of the sky and of the world sections (marked by pass-through
// tokens) and what each draws cannot change unnoticed (VESSMARK_WRITE_FRAME_GOLDEN=1 writes the
// pinned copy after a deliberate change); which creatures a frame draws and what it leaves in
// their drawn bytes; placements made once.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/random.h"
#include "render/body_mesh_fixture.h"
#include "render/game_frame.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "render/world_contents.h"
#include "sim/creature.h"
#include "sim/world_clock.h"
#include "stock/material.h"
#include "support/gl_context.h"
#include "support/pinned_text.h"
#include "world/active_area.h"
#include "world/chunk_display_lists.h"
#include "world/ground_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/universe_state.h"

using namespace body_mesh_fixture;

namespace {

const char* const GOLDEN_FILE = VESSMARK_SOURCE_DIR "/tests/render/data/world_frame_golden.txt";
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

class WorldFrameGoldenTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        if (HasFatalFailure()) return;
        if (!open_test_gl_context(WIDTH, HEIGHT)) GTEST_SKIP() << "no GL context";
        saved_.screen = {screen_width, screen_height, window_width, window_height};
        saved_.time = time_of_day;
        saved_.flags = {fog, stars_planets_suns, creature_models, smooth_shading, highlight_things};
        saved_.detail = {near_progressive_meshes, far_progressive_meshes, prog_level};
        saved_.player = player_index;
        saved_materials_ = material_list.size();
        screen_width = window_width = WIDTH;
        screen_height = window_height = HEIGHT;
        time_of_day = 504000;  // 14:00: the star takes the day sky's colour, the sun is up
        fog = stars_planets_suns = creature_models = 1;
        smooth_shading = 0;
        near_progressive_meshes = far_progressive_meshes = prog_level = 0;
        clock_was_virtual_ = virtual_clock_used();
        saved_clock_ = GetTickCount();
        set_virtual_clock(100000);
        set_chunk_list_sink(nullptr);

        add_creature(2, 3);  // the player, the camera's reference
        add_creature(3, 1);
        player_index = 0;
        make_chunk();
        make_item();
        make_pool();
        add_sky();
    }
    void TearDown() override {
        ground_objects.clear();
        contents_.clear();
        active_area.chunks.clear();
        delete_chunk_display_lists(chunk_);
        creature_list.clear();
        universe_state.star_list.clear();
        universe_state.sun_list.clear();
        if (material_list.size() > saved_materials_) material_list.resize(saved_materials_);
        screen_width = saved_.screen[0];
        screen_height = saved_.screen[1];
        window_width = saved_.screen[2];
        window_height = saved_.screen[3];
        time_of_day = saved_.time;
        fog = saved_.flags[0];
        stars_planets_suns = saved_.flags[1];
        creature_models = saved_.flags[2];
        smooth_shading = saved_.flags[3];
        highlight_things = saved_.flags[4];
        near_progressive_meshes = saved_.detail[0];
        far_progressive_meshes = saved_.detail[1];
        prog_level = saved_.detail[2];
        player_index = saved_.player;
        if (clock_was_virtual_) set_virtual_clock(saved_clock_);
        else use_real_clock();
        BodyMeshTest::TearDown();
    }

    // A fixture creature in its rest pose at tile (x, y, 0), offset (10, 10, 0).
    void add_creature(int32_t x, int32_t y) {
        auto entry = make_fixture_creature_entry(def_);
        entry->world_tile_x = x;
        entry->world_tile_y = y;
        entry->offset_x = entry->offset_y = 10;
        creature_list.push_back(std::move(entry));
    }

    // Chunk (0, 0..63, 0) with one ground group: a square over tiles 0..5 each way at height 0,
    // compiled into a real display list.
    void make_chunk() {
        chunk_.x0 = 0;
        chunk_.y0 = 0;
        chunk_.y1 = 63;
        chunk_.z0 = 0;
        for (int c = 0; c < 8; ++c)
            chunk_.corner_points[static_cast<size_t>(c)] = {(c & 1) ? 1260.0 : 0.0, (c & 2) ? 1260.0 : 0.0,
                                                            (c & 4) ? 300.0 : 0.0};
        TextureGroup group = init_texture_group();
        // Chunk-local vertices: x with tile x, y falling from the chunk's far edge.
        auto corner = [&](float cx, float cy, float u, float v) {
            add_chunk_vertex(group, 20 * cx, 20 * (64 - cy), 0, u, v);
        };
        corner(0, 0, 0, 0);
        corner(6, 6, 1, 1);
        corner(6, 0, 1, 0);
        corner(0, 0, 0, 0);
        corner(0, 6, 0, 1);
        corner(6, 6, 1, 1);
        group.bounds = {0, 5, 0, 5, 0, 0};
        compile_texture_group(group, true);
        chunk_.full_groups.push_back(std::move(group));
        chunk_.half_groups.push_back(init_texture_group());
        chunk_.low_groups.push_back(init_texture_group());
        active_area.chunks.push_back(&chunk_);
    }

    MapContent& add_content(int16_t kind, uint8_t x, uint8_t y) {
        kinds_.push_back(std::make_unique<TileKind>(init_tile_kind(SHAPE_OPEN, &block_, x, y, 0)));
        auto content = std::make_unique<MapContent>();
        content->kind = kind;
        content->tile = kinds_.back().get();
        ground_objects.push_back(content.get());
        contents_.push_back(std::move(content));
        return *contents_.back();
    }

    // A model of two unit squares side by side lying in tile (2, 2), turned a quarter round.
    void make_item() {
        item_.components.resize(1);
        item_.model = std::make_unique<ItemModel>();
        ItemModel& m = *item_.model;
        m.model_vertices = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 6, 0, 0, 10, 0, 0, 10, 4, 0, 6, 4, 0};
        m.face_corners = {0, 3, 6, 0, 6, 9, 12, 15, 18, 12, 18, 21};
        m.face_uvs.assign(24, 0.0f);
        m.face_textures = {0, 0, 0, 0};
        m.face_components = {0, 0, 0, 0};
        m.face_flags = {0, 0, 0, 0};
        m.component_textures.push_back(std::make_unique<TextureImage>());
        MapContent& content = add_content(CONTENT_ITEM_PLACEMENT, 2, 2);
        content.placement = std::make_unique<GroundItemPlacement>();
        GroundItemPlacement& lying = *content.placement;
        lying.item = &item_;
        lying.offset_x = 10;
        lying.offset_y = 12;
        lying.height = 0.5f;
        lying.turn = 1.5708f;
        lying.direction_x = 0;
        lying.direction_y = 0;
        lying.last_value = 1;
    }

    // A liquid pool of 60 (the middle texture) in tile (1, 2), resolving to a list material.
    void make_pool() {
        auto entry = std::make_unique<MaterialListEntry>();
        auto liquid = std::make_unique<MaterialState>();
        liquid->kind = STATE_LIQUID;
        entry->material.states.push_back(std::make_unique<MaterialState>());
        entry->material.states.push_back(std::move(liquid));
        material_list.push_back(std::move(entry));
        MapContent& content = add_content(CONTENT_MATERIAL_POOL, 1, 2);
        content.pool = std::make_unique<MaterialPool>();
        content.pool->material.index = static_cast<int32_t>(material_list.size() - 1);
        content.pool->material.state = 1;
        content.pool->amount = 60;
    }

    // A star and a sun just above the view's horizon once the sky has turned for 14:00.
    void add_sky() {
        auto star = std::make_unique<Star>();
        star->direction[0] = 13022;
        star->direction[1] = 199000;
        star->direction[2] = 10927;
        star->brightness[0] = 0.9f;
        star->brightness[1] = 0.8f;
        star->brightness[2] = 0.3f;
        universe_state.star_list.push_back(std::move(star));
        auto sun = std::make_unique<Sun>();
        sun->direction[0] = 1082;
        sun->direction[1] = 198000;
        sun->direction[2] = 20489;
        sun->brightness[0] = 1.0f;
        sun->brightness[1] = 0.7f;
        sun->brightness[2] = 0.2f;
        sun->size = 8;
        universe_state.sun_list.push_back(std::move(sun));
    }

    struct Saved {
        std::vector<int32_t> screen;
        int32_t time = 0;
        std::vector<uint8_t> flags;
        std::vector<int16_t> detail;
        int32_t player = 0;
    } saved_;
    size_t saved_materials_ = 0;
    bool clock_was_virtual_ = false;
    uint32_t saved_clock_ = 0;
    MapChunk chunk_;
    MapBlock block_;
    std::vector<std::unique_ptr<TileKind>> kinds_;
    std::vector<std::unique_ptr<MapContent>> contents_;
    ItemInstance item_;
};

// The feedback records as text: one line per point, line or polygon with its window vertices
// and colours, rounded so the rasteriser's last bits do not count, and the section markers.
std::string feedback_text(const std::vector<GLfloat>& buffer, GLint count) {
    std::string text;
    char line[128];
    auto vertex = [&](const GLfloat* v) {
        std::snprintf(line, sizeof line, " (%.1f %.1f %.3f | %.2f %.2f %.2f %.2f)", v[0], v[1], v[2], v[3], v[4],
                      v[5], v[6]);
        text += line;
    };
    constexpr int VERTEX_FLOATS = 7;  // GL_3D_COLOR in RGBA mode
    for (GLint i = 0; i < count;) {
        const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
        const GLfloat* at = &buffer[static_cast<size_t>(i) + 1];
        if (token == GL_PASS_THROUGH_TOKEN) {
            std::snprintf(line, sizeof line, "section %d\n", static_cast<int>(at[0]));
            text += line;
            i += 2;
        } else if (token == GL_POINT_TOKEN) {
            text += "point";
            vertex(at);
            text += "\n";
            i += 1 + VERTEX_FLOATS;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            text += "line";
            vertex(at);
            vertex(at + VERTEX_FLOATS);
            text += "\n";
            i += 1 + 2 * VERTEX_FLOATS;
        } else if (token == GL_POLYGON_TOKEN) {
            const int n = static_cast<int>(at[0]);
            text += "polygon";
            for (int k = 0; k < n; ++k) vertex(at + 1 + k * VERTEX_FLOATS);
            text += "\n";
            i += 2 + n * VERTEX_FLOATS;
        } else {
            text += "token " + std::to_string(token) + "\n";
            break;
        }
    }
    return text;
}

TEST_F(WorldFrameGoldenTest, OneFixtureFrameDrawsItsPrimitivesInThePinnedOrder) {
    GameViewState view;
    view.wait_armed = 1;
    highlight_things = 1;  // the rings and the item's diamond close the 3D pass
    compute_screen_layout(view);
    reset_test_gl_state(WIDTH, HEIGHT);
    random_state = 777;
    // The first frame only starts the frame clock; the second is recorded.
    draw_game_frame(view, 0.0f, 0.5f, 60.0f);
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw_game_frame(view, 0.0f, 0.5f, 60.0f);
    const GLint count = glRenderMode(GL_RENDER);
    ASSERT_GT(count, 0) << "feedback buffer too small";
    EXPECT_EQ(take_gl_error(), 0u);
    const std::string text = feedback_text(buffer, count);

    // What the pinned copy must show whatever else changes: every section in order, and the two
    // creatures drawn with the tally of their full template.
    size_t at = 0;
    for (int section = 1; section <= 8; ++section) {
        const size_t found = text.find("section " + std::to_string(section) + "\n", at);
        ASSERT_NE(found, std::string::npos) << "section " << section;
        at = found;
    }
    EXPECT_EQ(creature_list[0]->drawn, 1);
    EXPECT_EQ(creature_list[1]->drawn, 1);
    EXPECT_EQ(triangle_tally, 18 + 2 * 3 * static_cast<int32_t>(def_.model.face_corners.size()));
    expect_pinned_text(text, GOLDEN_FILE, "VESSMARK_WRITE_FRAME_GOLDEN");
}

TEST_F(WorldFrameGoldenTest, CreaturesDrawnByViewAliveAndPlaceAndTheirBytesLeftForTheDisplay) {
    struct Case {
        const char* name;
        float elevation;
        int32_t other_tile_x;  // the second creature's tile x (y 1)
        int32_t other_alive;
        uint8_t player_drawn, other_drawn;  // after the frame, both set to 2 before it
        int32_t drawn_count;                // tallied
    } cases[] = {
        {"orbit", 0.5f, 3, 1, 1, 1, 2},
        {"first person: the player keeps its byte", 0.0f, 3, 1, 2, 1, 1},
        {"far to the side: cleared", 0.5f, 40, 1, 1, 0, 1},
        {"dead: kept", 0.5f, 3, 0, 1, 2, 1},
    };
    GameViewState view;
    view.wait_armed = 1;
    compute_screen_layout(view);
    for (const Case& c : cases) {
        creature_list[1]->world_tile_x = c.other_tile_x;
        creature_list[1]->handle->creature->body->alive = c.other_alive;
        for (auto& entry : creature_list) {
            entry->drawn = 2;
            entry->visual_count = 3;
        }
        reset_test_gl_state(WIDTH, HEIGHT);
        draw_game_frame(view, 0.0f, c.elevation, 60.0f);
        EXPECT_EQ(take_gl_error(), 0u) << c.name;
        EXPECT_EQ(creature_list[0]->drawn, c.player_drawn) << c.name;
        EXPECT_EQ(creature_list[1]->drawn, c.other_drawn) << c.name;
        EXPECT_EQ(creature_list[0]->visual_count, 0) << c.name;
        EXPECT_EQ(creature_list[1]->visual_count, 0) << c.name;
        EXPECT_EQ(triangle_tally, 18 + c.drawn_count * 3 * static_cast<int32_t>(def_.model.face_corners.size()))
            << c.name;
    }
}

TEST_F(WorldFrameGoldenTest, AnItemIsPlacedOnTheFirstFrameItIsSeenAndKeepsThatPlacement) {
    GameViewState view;
    view.wait_armed = 1;
    compute_screen_layout(view);
    GroundItemPlacement& lying = *contents_[0]->placement;
    ASSERT_FALSE(lying.extra);
    reset_test_gl_state(WIDTH, HEIGHT);
    draw_game_frame(view, 0.0f, 0.5f, 60.0f);
    ASSERT_TRUE(lying.extra);
    const PlacementDrawRecord* made = lying.extra.get();
    const std::vector<float> placed = made->placement.placed_vertices;
    ASSERT_EQ(placed.size(), item_.model->model_vertices.size());
    // Laid on the ground: its lowest point at z 0, turned a quarter round (x 0..4 becomes y).
    float lowest = 1e9f, y_span = 0;
    for (size_t v = 0; v < placed.size(); v += 3) {
        lowest = std::min(lowest, placed[v + 2]);
        y_span = std::max(y_span, std::abs(placed[v + 1]));
    }
    EXPECT_FLOAT_EQ(lowest, 0.0f);
    EXPECT_NEAR(y_span, 10.0f, 1e-3f);
    lying.turn = 0.0f;
    draw_game_frame(view, 0.0f, 0.5f, 60.0f);
    EXPECT_EQ(lying.extra.get(), made);
    EXPECT_EQ(made->placement.placed_vertices, placed);
    EXPECT_EQ(take_gl_error(), 0u);
}

}  // namespace
