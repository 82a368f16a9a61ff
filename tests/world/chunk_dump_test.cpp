// The dump of a whole chunk build from fixed seeds with a huge site, pinned, and what it shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_window.h"
#include "platform/random.h"
#include "world/chunk_display_lists.h"
#include "world/chunk_dump.h"
#include "world/chunk_tiles_fixture.h"

namespace {

// Builds a whole chunk from fixed seeds with a huge site on it, turns it into text with dump_chunk
// and compares the text's hash with this constant. The fixture replaces the global texture list
// with two known names and records the display lists. build_whole sets the random state twice,
// once for the ground and once for the build, which lets a second build repeat the first. A
// changed dump gives a new hash, and the failing check prints it in hex.
constexpr uint32_t PINNED_DUMP = 0xfde0b990u;

class ChunkDumpTest : public ChunkTilesTest {
protected:
    void SetUp() override {
        ChunkTilesTest::SetUp();
        set_chunk_list_sink(&lists);
        // saved_textures starts empty, so the swap both keeps the global list for TearDown and
        // leaves an empty one to fill.
        saved_textures.swap(world_textures);
        for (uint32_t name : {13u, 71u}) {
            auto image = std::make_unique<TextureImage>();
            image->texture = name;
            world_textures.push_back(std::move(image));
        }
        universe_state.world_list[0]->seed = 90217;
        auto area = std::make_unique<AreaGrid>();
        area->heights.resize(64 * 64);
        // The slopes differ, 2 a cell in x and 5 in y, so exchanging x and y gives other heights.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) area->heights[static_cast<size_t>(x + 64 * y)] = Z0 + 2 * x + 5 * y;
        active_area.area_grids.push_back(std::move(area));
    }
    void TearDown() override {
        set_chunk_list_sink(nullptr);
        world_textures.swap(saved_textures);
        active_area = ActiveArea{};
        ChunkTilesTest::TearDown();
    }

    // Rolling ground drawn from a fixed seed, flattened under the site at (30, 26) as the
    // terrain flattens it, then the whole build.
    MapChunk& build_whole(int32_t seed) {
        random_state = seed;
        std::vector<int32_t> h(64 * 64);
        // The slope term is an integer division, from 0 at (0, 0) to 189 / 24 = 7 at (63, 63), and
        // the draw adds 0 or 1, so the ground stays within Z0 + 3 and Z0 + 11. The loop order
        // decides which tile gets which draw.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                h[static_cast<size_t>(x + 64 * y)] = Z0 + 3 + (x + 2 * y) / 24 + random_below(2);
        // The flat square reaches 20 tiles each way from the site's centre: 30 - 20 = 10 to 50 in
        // x, 26 - 20 = 6 to 46 in y.
        for (int y = 6; y <= 46; ++y)
            for (int x = 10; x <= 50; ++x) h[static_cast<size_t>(x + 64 * y)] = Z0 + 5;
        auto chunk = std::make_unique<MapChunk>();
        chunk->local_x = 5;
        chunk->local_y = 11;
        chunk->local_z = 2;
        chunk->x0 = 64 * 5;
        chunk->y0 = 64 * 11;
        chunk->y1 = chunk->y0 + 63;
        chunk->z0 = Z0;
        // Blocks of an earlier build stay in the list, so a second chunk starts further on, and
        // its dump header differs.
        chunk->first_block = static_cast<int32_t>(blocks.size());
        grid.heights = h;
        grid.gx = universe_state.world_list[0]->region_infos[0]->area_infos[0]->local_infos[0]->gx;
        grid.gy = universe_state.world_list[0]->region_infos[0]->area_infos[0]->local_infos[0]->gy;
        grid.ground_texture = 4321;
        random_state = 777;
        build_chunk(*chunk, blocks, grid, *active_area.area_grids[0], region_grid, world_grid, active_area);
        // The list holds pointers, so the reference to the first chunk survives the push made by
        // the second build.
        chunks.push_back(std::move(chunk));
        return *chunks.back();
    }

    RecordingChunkLists lists;
    WorldGrid world_grid;
    RegionGrid region_grid;
    std::vector<std::unique_ptr<TextureImage>> saved_textures;
};

// 32-bit FNV-1a. Bytes are read as unsigned so that values from 0x80 up are not sign-extended, and
// the product wraps modulo 2^32.
uint32_t fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

TEST_F(ChunkDumpTest, HugeSiteOnRollingGroundMakesThePinnedDump) {
    add_site(0, STRUCTURE_HUGE, 30, 26, 0x01 | 0x10);
    const MapChunk& c = build_whole(24601);
    const std::string dump = dump_chunk(c, blocks);
    SCOPED_TRACE(dump.substr(0, 400));
    // What a reader sees first: bounds, 64 column groups and 32 site groups, 16 footprints.
    EXPECT_EQ(dump.rfind("chunk x0 320 y0 704 y1 767 z0 10000 first block 0 groups 96 footprints 16\n", 0), 0u);
    EXPECT_NE(dump.find("layer 0 all g\n"), std::string::npos);
    // The top layer is open air, rim-flagged round the chunk's edge only.
    EXPECT_NE(dump.find("layer 15\n ::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::\n :......"),
              std::string::npos);
    if (::testing::Test::HasFailure() || std::getenv("CHUNK_DUMP")) std::fputs(dump.c_str(), stdout);
    EXPECT_NE(dump.find("footprint group 64 x 10..50 y 6..46 z 5..12\n"), std::string::npos);
    EXPECT_NE(dump.find("footprint group 79 x 10..50 y 6..46 z 5..12\n"), std::string::npos);
    EXPECT_EQ(dump.find('!'), std::string::npos);
    EXPECT_EQ(dump.find('?'), std::string::npos);
    // The same cell built again makes the same tiles and positions (block and list names differ).
    const MapChunk& again = build_whole(24601);
    const std::string second = dump_chunk(again, blocks);
    // Cuts from the first line break, which drops the header with its block number, up to the
    // "full" part. Without that marker the length is huge and substr takes the rest.
    auto tiles_part = [](const std::string& d) { return d.substr(d.find('\n'), d.find("\nfull ") - d.find('\n')); };
    EXPECT_EQ(tiles_part(second), tiles_part(dump));
    EXPECT_EQ(chunk_position_checksum(again), chunk_position_checksum(c));
    EXPECT_EQ(fnv1a(dump), PINNED_DUMP) << std::hex << fnv1a(dump);
}

}  // namespace
