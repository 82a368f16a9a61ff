// A texture sink for the benchmarks that only hands out names, so that painting and building
// are what is measured, not a driver; and the stock set-up the model benchmarks share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gen/creature_creation.h"
#include "platform/host.h"
#include "platform/texture_sink.h"
#include "save/world_teardown.h"
#include "stock_setup.h"

struct NamingTextureSink : TextureSink {
    uint32_t next = 0;
    uint32_t upload(const uint8_t*, int, int, bool) override { return ++next; }
    void release(uint32_t) override {}
};

#ifdef VESSMARK_GAME_DIR
// The stock catalogue loaded with uploads going to a naming sink, for one benchmark's run; all
// set back when it ends.
struct StockWithNamingSink {
    std::string previous = game_root();
    NamingTextureSink sink;
    bool loaded = false;
    StockWithNamingSink() {
        set_texture_sink(&sink);
        loaded = load_stock_catalogue();
    }
    ~StockWithNamingSink() {
        if (loaded) clear_world(CLEAR_EVERYTHING);
        set_texture_sink(nullptr);
        set_game_root(previous);
    }
};

// One creature of each stock species under a fixed seed; `textures` as creature creation takes it.
inline std::vector<CreatureEntry> create_one_of_each_species(int32_t textures) {
    random_state = 31;
    std::vector<CreatureEntry> entries(species_table.size());
    for (size_t s = 0; s < species_table.size(); ++s) {
        CreationRequest request;
        init_creation_request(request);
        request.species = static_cast<int32_t>(s);
        entries[s].handle = std::make_unique<CreatureHandle>();
        create_creature(*entries[s].handle, request, 0, textures, &entries[s]);
    }
    return entries;
}

inline void delete_creatures(std::vector<CreatureEntry>& entries) {
    for (CreatureEntry& entry : entries) delete_creature(entry.handle, 0);
    entries.clear();
}
#endif
