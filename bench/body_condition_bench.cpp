// A full condition query of a wounded body: every cache reset, then each function entry's factor,
// the strength ratio, the stance support, the mobility, sight and the sensing of a field, as the
// first query after a blow computes them. The body is the stock species with the most parts, as
// creation makes it, with a wound on every other part.
#include <benchmark/benchmark.h>

#include <string>

#include "gen/creature_creation.h"
#include "platform/host.h"
#include "save/world_teardown.h"
#include "sim/body_functions.h"
#include "sim/body_strength.h"
#include "stock_setup.h"

namespace {

#ifdef VESSMARK_GAME_DIR
void BM_FullConditionQueryOfAWoundedBody(benchmark::State& state) {
    // The game root is process-wide, so the old value is kept here and put back on each way out,
    // including the two early returns.
    const std::string previous = game_root();
    if (!load_stock_catalogue()) {
        state.SkipWithError("game/stock holds no default stock files");
        set_game_root(previous);
        return;
    }
    // The stock species with the most parts, made as map population makes it (stance included).
    random_state = 77;
    CreatureEntry entry;
    // Starting from 0 with a strict comparison means a species without a body never wins, and the
    // earliest species wins a tie.
    size_t most_parts = 0;
    for (size_t s = 0; s < species_table.size(); ++s) {
        CreationRequest request;
        init_creation_request(request);
        request.species = static_cast<int32_t>(s);
        CreatureEntry candidate;
        candidate.handle = std::make_unique<CreatureHandle>();
        create_creature(*candidate.handle, request, 0, 0, &candidate);
        const CreatureBody* made = candidate.handle->creature->body.get();
        // A creature without a body or body definition counts as having no parts and goes straight
        // to deletion.
        const size_t parts = made && made->body_definition ? made->parts.parts.size() : 0;
        if (parts > most_parts) {
            most_parts = parts;
            // The earlier best has to be deleted before its handle is overwritten. At most two of
            // these creatures are alive at a time.
            if (entry.handle) delete_creature(entry.handle, 1);
            entry.handle = std::move(candidate.handle);
        } else {
            delete_creature(candidate.handle, 1);
        }
    }
    if (!entry.handle) {
        state.SkipWithError("no stock species has a body");
        set_game_root(previous);
        return;
    }
    CreatureBody& body = *entry.handle->creature->body;
    const BodyDefinition& definition = *body.body_definition;
    body.physical[ATTRIBUTE_STRENGTH].level = 1100;
    body.physical[ATTRIBUTE_ENDURANCE].level = 900;
    // A body of 5 parts gets wounds on parts 0, 2 and 4. Of the wounded parts, those divisible by
    // 4 get reaction product 0 and the others, such as 2 and 6, get -1.
    for (size_t p = 0; p < body.parts.parts.size(); p += 2) {
        auto wound = std::make_unique<WoundRecord>();
        wound->part = static_cast<int16_t>(p);
        wound->severity = 6;
        wound->first_extent = 7;
        wound->second_extent = 3;
        wound->nerve_damage = 2;
        wound->reaction_product = p % 4 == 0 ? 0 : -1;
        // The id comes from the body's own counter, which moves on, so the wounds get distinct
        // ids.
        wound->id = body.next_wound_id++;
        body.wounds.push_back(std::move(wound));
    }

    double sink = 0;
    for (auto _ : state) {
        // The reset belongs inside the timed loop. Done once before it, later iterations would
        // read cached results instead of computing them.
        mark_body_changed(body);
        for (size_t p = 0; p < body.parts.parts.size(); ++p) {
            BodyPart& part = *body.parts.parts[p];
            const BodyPartDef& part_def = *definition.parts[static_cast<size_t>(part.definition)];
            // Functions and their caches are paired by index, and the loop stops at the shorter
            // list. An adjunct of -1 stands for the part itself.
            auto visit = [&](const BodyComponent& component, ComponentState& component_state, int32_t adjunct) {
                for (size_t f = 0; f < component.functions.size() && f < component_state.function_caches.size(); ++f) {
                    const PartFunction& function = *component.functions[f];
                    sink += function_factor(body, static_cast<int32_t>(p), adjunct, function.tissue_layer,
                                            function.growth, function.damage_to_impair,
                                            component_state.function_caches[f].get(), true, false);
                }
            };
            visit(part_def.component, part.state, -1);
            for (size_t a = 0; a < part.adjuncts.size(); ++a) {
                BodyAdjunct& adjunct = *part.adjuncts[a];
                // Two indexes are in play: adjunct.definition finds the description in the part's
                // definition, while a is the adjunct's position on this body and is what
                // function_factor receives.
                visit(part_def.adjuncts[static_cast<size_t>(adjunct.definition)]->component, adjunct.state,
                      static_cast<int32_t>(a));
            }
        }
        // No reset comes between the loop above and these whole-body queries, so they run with
        // whatever caches the loop has filled.
        sink += strength_ratio(body);
        sink += stance_support(body);
        sink += mobility_factor(body, false);
        sink += sight_factor(body);
        sink += field_sense_factor(body, 0);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["parts"] = static_cast<double>(body.parts.parts.size());
    state.counters["wounds"] = static_cast<double>(body.wounds.size());
    // The counters above read the body, so the creature can go only after them. It is deleted
    // before the world is cleared.
    delete_creature(entry.handle, 1);
    clear_world(CLEAR_EVERYTHING);
    set_game_root(previous);
}
BENCHMARK(BM_FullConditionQueryOfAWoundedBody)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
