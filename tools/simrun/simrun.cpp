// simrun: a seeded scenario on the stock world of the game folder it was built for, headless,
// with the message log printed line by line on standard output (a summary goes to standard
// error). Two scenarios:
//   simrun fight SPECIES_A SPECIES_B [--seed N] [--fights K] [--max-ticks M]
//     K fights in turn on one world (default 1): a creature of species A (the player's) beside
//     one of species B, each attacking the other whenever idle, until one dies or M ticks pass.
//   simrun crowd N T [--seed N]
//     N creatures of the stock species in turn, side by side in pairs that fight each other
//     whenever idle, for T ticks.
// A species is named by its index in the species table or by its name. The same arguments
// print the same log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_tick.h"
#include "defs/species.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "sim/sim_options.h"
#include "support/fight_scenario.h"
#include "support/stock_world.h"
#include "world/active_area_streaming.h"
#include "world/map_chunk.h"
#include "world/universe_state.h"

namespace {

struct Options {
    std::string scenario;
    std::vector<std::string> words;
    int32_t seed = 1;
    int32_t fights = 1;
    int32_t max_ticks = 30000;
};

void usage() {
    std::fprintf(stderr,
                 "usage: simrun fight SPECIES_A SPECIES_B [--seed N] [--fights K] [--max-ticks M]\n"
                 "       simrun crowd CREATURES TICKS [--seed N]\n");
}

bool read_number(const char* text, int32_t low, int32_t& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < low || value > 100000000L) return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    options.scenario = argv[1];
    for (int i = 2; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--seed") == 0 && has_value) {
            if (!read_number(argv[++i], 0, options.seed)) return false;
        } else if (std::strcmp(argv[i], "--fights") == 0 && has_value) {
            if (!read_number(argv[++i], 1, options.fights)) return false;
        } else if (std::strcmp(argv[i], "--max-ticks") == 0 && has_value) {
            if (!read_number(argv[++i], 1, options.max_ticks)) return false;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return false;
        } else {
            options.words.push_back(argv[i]);
        }
    }
    return (options.scenario == "fight" || options.scenario == "crowd") && options.words.size() == 2;
}

void print_lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The world of the seed: the stock universe, a spot on land and the area streamed around it.
bool set_up_world(int32_t seed) {
    create_stock_universe(StockUniverseSeeds{}, seed);
    if (universe_state.world_list.empty()) return false;
    LandSpot spot;
    if (!choose_land_spot(spot)) return false;
    update_active_area(spot.x, spot.y, spot.z, 's');
    return !active_area.chunks.empty();
}

int run_fights(const Options& options) {
    const int32_t a_species = find_stock_species(options.words[0]);
    const int32_t b_species = find_stock_species(options.words[1]);
    if (a_species < 0 || b_species < 0) {
        std::fprintf(stderr, "simrun: no species \"%s\"\n", (a_species < 0 ? options.words[0] : options.words[1]).c_str());
        return 2;
    }
    int32_t a_wins = 0;
    int32_t b_wins = 0;
    int64_t ticks = 0;
    for (int32_t f = 0; f < options.fights; ++f) {
        // The player's creature of each fight is the new creature of species A.
        CreatureEntry* a = add_standing_creature(true, 0, -1, a_species);
        CreatureEntry* b = a ? add_creature_beside(*a, false, b_species) : nullptr;
        if (!a || !b) {
            std::fprintf(stderr, "simrun: no standable tile for fight %d\n", f + 1);
            return 1;
        }
        std::vector<std::string> log;
        const FightResult result = run_fight(*a, *b, options.max_ticks, 200, &log);
        print_lines(log);
        ticks += result.ticks;
        if (result.winner == 0) ++a_wins;
        if (result.winner == 1) ++b_wins;
        std::fprintf(stderr, "fight %d: %d ticks, %d attacks, %s\n", f + 1, result.ticks, result.attacks,
                     result.winner == 0   ? "A won"
                     : result.winner == 1 ? "B won"
                                          : (result.a_alive ? "no death" : "both died"));
    }
    std::fprintf(stderr, "%d fights, %lld ticks: A won %d, B won %d, creatures %zu\n", options.fights,
                 static_cast<long long>(ticks), a_wins, b_wins, creature_list.size());
    return 0;
}

int run_crowd(const Options& options) {
    int32_t count = 0;
    int32_t ticks = 0;
    if (!read_number(options.words[0].c_str(), 2, count) || !read_number(options.words[1].c_str(), 0, ticks)) {
        usage();
        return 2;
    }
    const auto species = static_cast<int32_t>(species_table.size());
    if (species == 0) return 1;
    // Pairs of creatures side by side; the first creature of the first pair is the player's.
    std::vector<CreatureEntry*> fighters;
    for (int32_t n = 0; n + 1 < count; n += 2) {
        CreatureEntry* a = add_standing_creature(n == 0, 0, -1, n % species);
        CreatureEntry* b = a ? add_creature_beside(*a, false, (n + 1) % species) : nullptr;
        if (!a || !b) {
            std::fprintf(stderr, "simrun: no standable tile for creature %d\n", n + 1);
            return 1;
        }
        fighters.push_back(a);
        fighters.push_back(b);
    }
    int32_t attacks = 0;
    for (int32_t t = 0; t < ticks; ++t) {
        for (size_t i = 0; i + 1 < fighters.size(); i += 2) {
            CreatureEntry& a = *fighters[i];
            CreatureEntry& b = *fighters[i + 1];
            mark_tile_seen(a);
            mark_tile_seen(b);
            if (!entry_alive(a) || !entry_alive(b)) continue;
            attacks += queue_attack_when_idle(a, b) ? 1 : 0;
            attacks += queue_attack_when_idle(b, a) ? 1 : 0;
        }
        advance_world();
        print_lines(take_log_lines());
    }
    int32_t dead = 0;
    for (const CreatureEntry* entry : fighters) dead += entry_alive(*entry) ? 0 : 1;
    std::fprintf(stderr, "%zu creatures, %d ticks, %d attacks, %d dead\n", fighters.size(), ticks, attacks, dead);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing is shown or heard; a message box goes to the log (values already set win).
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VESSMARK_MSGBOX", "log", 0);
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (!stock_folder_ready()) {
        std::fprintf(stderr, "simrun: the game folder's stock holds no default stock files\n");
        return 1;
    }
    TemporaryGameFolder folder;
    if (!folder.make()) {
        std::fprintf(stderr, "simrun: no temporary game folder\n");
        return 1;
    }
    RecordingWorldSinks sinks;
    verbose = 1;
    int status = 1;
    if (set_up_world(options.seed))
        status = options.scenario == "fight" ? run_fights(options) : run_crowd(options);
    else
        std::fprintf(stderr, "simrun: no world with a spot on land\n");
    tear_down_stock_world();
    return status;
}
