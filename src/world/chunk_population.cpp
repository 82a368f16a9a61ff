#include "world/chunk_population.h"

#include "defs/species.h"
#include "platform/random.h"
#include "world/active_area.h"
#include "world/world_records.h"

void create_ground_pattern(std::vector<std::unique_ptr<PopulationParams>>& /*list*/, PopulationParams& entry,
                           LocalGrid& grid, int width, int height) {
    // A grouping needs its species made first, which the chunk contents will do; until then it
    // leaves no pattern.
    if (entry.kind != POPULATION_SPECIES) return;
    if (entry.index < 0 || static_cast<size_t>(entry.index) >= species_table.size()) return;
    const Species* species = species_table[static_cast<size_t>(entry.index)].get();
    if (!species || width <= 0 || height <= 0) return;
    auto pattern = std::make_unique<GroundPattern>();
    pattern->species = entry.index;
    switch (species->occurrence) {
        case GROUP_SIZE_SMALL_GROUPS:
            pattern->density = static_cast<uint8_t>(random_below(20) + 1);
            pattern->mode = random_below(2) != 0 ? PATTERN_PATCH : PATTERN_SINGLE_TILE;
            break;
        case GROUP_SIZE_MID_SIZED_GROUPS:
            pattern->density = static_cast<uint8_t>(random_below(30) + 40);
            pattern->mode = random_below(2) != 0 ? PATTERN_PATCH : PATTERN_WHOLE_CELL;
            break;
        case GROUP_SIZE_LARGE_GROUPS:
            pattern->density = static_cast<uint8_t>(random_below(20) + 80);
            pattern->mode = PATTERN_WHOLE_CELL;
            break;
        case GROUP_SIZE_ENORMOUS_GROUPS:
            pattern->density = 100;
            pattern->mode = PATTERN_WHOLE_CELL;
            break;
        case GROUP_SIZE_CIVILIZATIONS:
            pattern->density = static_cast<uint8_t>(random_below(101));
            pattern->mode = PATTERN_WHOLE_CELL;
            break;
        default:
            pattern->density = 0;
            pattern->mode = PATTERN_SINGLE_TILE;
            break;
    }
    if (pattern->mode == PATTERN_SINGLE_TILE) {
        pattern->x = static_cast<int16_t>(random_below(static_cast<uint32_t>(width)));
        pattern->y = static_cast<int16_t>(random_below(static_cast<uint32_t>(height)));
    } else if (pattern->mode == PATTERN_PATCH) {
        pattern->mask_width = PATTERN_PATCH_SIZE;
        pattern->mask_height = PATTERN_PATCH_SIZE;
        pattern->mask.assign(PATTERN_PATCH_SIZE * PATTERN_PATCH_SIZE, pattern->density);
        pattern->x = static_cast<int16_t>(random_below(static_cast<uint32_t>(width > 7 ? width - 7 : 0)));
        pattern->y = static_cast<int16_t>(random_below(static_cast<uint32_t>(height > 7 ? height - 7 : 0)));
    } else {
        pattern->mask_width = static_cast<int16_t>(width);
        pattern->mask_height = static_cast<int16_t>(height);
        pattern->mask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), pattern->density);
    }
    grid.patterns.push_back(std::move(pattern));
}
