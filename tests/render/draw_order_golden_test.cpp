// The GL primitives of one creature holding an item and of a corpse, recorded in feedback mode
// and compared with a dump kept in tests/render/data: it pins what is drawn and in which order
// (texture passes, the held item after its holder, cords after faces). Numbers are compared
// within a step of their last written digit, so small differences between GL drivers pass.
// Run with VESSMARK_WRITE_DRAW_GOLDEN=1 to write the dump anew after a deliberate change.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "render/body_mesh_fixture.h"
#include "render/creature_draw.h"
#include "render/item_draw.h"
#include "sim/creature.h"
#include "support/gl_context.h"

using namespace body_mesh_fixture;

namespace {

const char* const GOLDEN_FILE = VESSMARK_SOURCE_DIR "/tests/render/data/draw_order_dump.txt";
constexpr int SIZE = 128;
constexpr float HALF = 64;  // the view cube's half size; every vertex drawn lies inside

enum Stage : int { STAGE_CREATURE = 1, STAGE_CORPSE = 2 };

std::string fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        bool zero = true;
        for (char c : s)
            if (c >= '1' && c <= '9') zero = false;
        if (zero) s.erase(0, 1);
    }
    return s;
}

// One vertex of GL_3D_COLOR_TEXTURE feedback: window x, y (pixels), depth, RGBA, STRQ.
std::string vertex_text(const GLfloat* v) {
    return fixed(v[0], 1) + " " + fixed(v[1], 1) + " " + fixed(v[2], 3) + " c " + fixed(v[3], 2) + " " +
           fixed(v[4], 2) + " " + fixed(v[5], 2) + " t " + fixed(v[7], 3) + " " + fixed(v[8], 3);
}

// The feedback buffer as text, one primitive a line.
std::string dump_feedback(const std::vector<GLfloat>& buffer, GLint count) {
    constexpr int V = 11;
    std::ostringstream out;
    for (GLint i = 0; i < count;) {
        const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
        const GLfloat* at = &buffer[static_cast<size_t>(i) + 1];
        if (token == GL_PASS_THROUGH_TOKEN) {
            out << "stage " << static_cast<int>(at[0]) << "\n";
            i += 2;
        } else if (token == GL_POLYGON_TOKEN) {
            const int n = static_cast<int>(at[0]);
            out << "polygon " << n;
            for (int k = 0; k < n; ++k) out << " | " << vertex_text(at + 1 + k * V);
            out << "\n";
            i += 2 + n * V;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            out << "line | " << vertex_text(at) << " | " << vertex_text(at + V) << "\n";
            i += 1 + 2 * V;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            out << "point | " << vertex_text(at) << "\n";
            i += 1 + V;
        } else {
            out << "token " << token << "\n";
            break;
        }
    }
    return out.str();
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Equal words, or numbers that differ by at most 1.5 units of the pinned one's last digit.
bool same_word(const std::string& got, const std::string& pinned) {
    if (got == pinned) return true;
    char* end_a = nullptr;
    char* end_b = nullptr;
    const double a = std::strtod(got.c_str(), &end_a);
    const double b = std::strtod(pinned.c_str(), &end_b);
    if (*end_a || *end_b || got.empty() || pinned.empty()) return false;
    const size_t dot = pinned.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(pinned.size() - dot - 1);
    return std::fabs(a - b) <= 1.5 * std::pow(10.0, -decimals);
}

// Compares with the pinned dump line by line (or writes it when asked), reporting the first
// difference.
void expect_like_pinned(const std::string& text) {
    if (std::getenv("VESSMARK_WRITE_DRAW_GOLDEN")) {
        std::ofstream out(GOLDEN_FILE, std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good()) << GOLDEN_FILE;
        GTEST_SKIP() << "wrote " << GOLDEN_FILE;
    }
    std::ifstream in(GOLDEN_FILE, std::ios::binary);
    ASSERT_TRUE(in.good()) << "nothing pinned in " << GOLDEN_FILE << "; run with VESSMARK_WRITE_DRAW_GOLDEN=1";
    std::vector<std::string> pinned, got;
    for (std::string line; std::getline(in, line);) pinned.push_back(line);
    std::istringstream text_in(text);
    for (std::string line; std::getline(text_in, line);) got.push_back(line);
    ASSERT_EQ(got.size(), pinned.size()) << "primitive count differs";
    for (size_t l = 0; l < got.size(); ++l) {
        const std::vector<std::string> a = words_of(got[l]), b = words_of(pinned[l]);
        bool same = a.size() == b.size();
        for (size_t w = 0; same && w < a.size(); ++w) same = same_word(a[w], b[w]);
        ASSERT_TRUE(same) << "line " << l + 1 << "\n got:    " << got[l] << "\n pinned: " << pinned[l];
    }
}

class DrawOrderGoldenTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        close_test_gl_context();
        if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
        saved_models_ = creature_models;
        saved_level_ = prog_level;
        creature_models = 1;
        selected_creature = -1;
    }
    void TearDown() override {
        creature_list.clear();
        creature_models = saved_models_;
        prog_level = saved_level_;
        BodyMeshTest::TearDown();
    }
    // A living fixture body standing in its rest pose, facing `facing`.
    void make_posed_body(CreatureBody& body, float facing) {
        make_fixture_living_body(body, def_);
        rebuild_body_meshes(body, resting_models(body));
        copy_mesh_slot(body.meshes[MESH_SLOT_DRAWN], body.meshes[MESH_SLOT_REST]);
        update_mesh_visibility(body, false);
        body.facing = facing;
    }
    uint8_t saved_models_ = 1;
    int16_t saved_level_ = 0;
};

// An item of two textures, its faces listed second texture first so the texture passes show in
// the order, and one cord of the first texture.
void make_held_item(ItemInstance& item) {
    item.model = std::make_unique<ItemModel>();
    ItemModel& m = *item.model;
    m.face_corners = {0, 3, 6, 3, 9, 6, 0, 6, 9};
    m.face_uvs = {0, 0, 1, 0, 0, 1, 0.25f, 0, 1, 1, 0, 0.75f, 0.5f, 0.5f, 0.5f, 1, 1, 0.5f};
    m.face_textures = {1, 0, 0};
    m.face_flags = {0, 0, 0};
    m.edge_points = {0, 12};
    m.edge_textures = {0};
    m.edge_flags = {0};
    m.component_textures.push_back(std::make_unique<TextureImage>());
    m.component_textures.push_back(std::make_unique<TextureImage>());
    item.placements[MESH_SLOT_DRAWN] = std::make_unique<ItemPlacement>();
    item.placements[MESH_SLOT_DRAWN]->placed_vertices = {1.5f, 0.25f, 1.0f,  2.75f, -0.5f, 1.25f, 2.0f, 0.75f,
                                                         2.5f, 3.25f, 0.5f, 1.75f, 0.5f,  -1.5f, 0.25f};
}

TEST_F(DrawOrderGoldenTest, CreatureHoldingAnItemAndACorpseDrawTheirPinnedPrimitives) {
    // (a) A creature of the fixture caste facing 0.7 radians, holding the item in its hand.
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    entry->handle->creature = std::make_unique<Creature>();
    Creature& holder = *entry->handle->creature;
    holder.body = std::make_unique<CreatureBody>();
    make_posed_body(*holder.body, 0.7f);
    creature_list.push_back(std::move(entry));
    ItemInstance held;
    make_held_item(held);
    auto grasp = std::make_unique<Grasp>();
    auto frame = std::make_unique<HeldItemFrame>();
    frame->item = &held;
    frame->holding_model = HAND;
    grasp->frames.push_back(std::move(frame));
    holder.grasps.grasps.push_back(std::move(grasp));

    // (b) A corpse lying in its item, its body facing -2 radians, at the approximated cap.
    ItemInstance corpse;
    corpse.components.resize(1);
    corpse.components[0].kind = COMPONENT_BODY;
    ItemBodyData& data = corpse.components[0].data.emplace<ItemBodyData>();
    data.body = std::make_unique<CreatureBody>();
    make_posed_body(*data.body, -2.0f);
    prog_level = MESH_DETAIL_APPROXIMATED;

    for (const MeshSlot* slot : {&holder.body->meshes[MESH_SLOT_DRAWN], &data.body->meshes[MESH_SLOT_DRAWN]})
        for (float v : slot->vertices) ASSERT_LT(std::fabs(v), HALF / 2) << "the view cube must hold the bodies";

    reset_test_gl_state(SIZE, SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-HALF, HALF, -HALF, HALF, -HALF, HALF);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glPassThrough(STAGE_CREATURE);
    draw_creature(0, -2.0f, 1.0f, 0.5f, MESH_DETAIL_FULL);
    glPassThrough(STAGE_CORPSE);
    draw_item(corpse, nullptr, 2.5f, -1.5f, -0.5f, -1);
    const GLint count = glRenderMode(GL_RENDER);
    ASSERT_GT(count, 0) << "feedback buffer too small or nothing drawn";
    EXPECT_EQ(take_gl_error(), 0u);
    holder.grasps.grasps.clear();

    const std::string text = dump_feedback(buffer, count);
    // The held item's three faces and its cord follow the holder's faces, texture 0 first.
    const size_t corpse_at = text.find("stage 2");
    ASSERT_NE(corpse_at, std::string::npos);
    const std::string creature_part = text.substr(0, corpse_at);
    const size_t last_line = creature_part.rfind("line");
    ASSERT_NE(last_line, std::string::npos) << "the cord is drawn";
    EXPECT_GT(last_line, creature_part.rfind("polygon"));
    expect_like_pinned(text);
}

}  // namespace
