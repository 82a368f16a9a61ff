// Test helper: a creature written out as text, one line per record, with every value creation
// draws or derives, so that two creatures can be compared line by line and a golden text pins
// the draws. The ids (creature, mind, serial, and the individual familiarity that names the
// creature) are written only when asked for.
#pragma once

#include <cstdio>
#include <string>

#include "sim/creature.h"

namespace creature_dump {

// Both flags default to on, so a plain dump is the fullest one. Two dumps compare meaningfully
// only when made with the same options, since turning a flag off removes whole lines as well as
// single fields.
struct DumpOptions {
    bool ids = true;
    bool size = true;  // relative size, size factor and blood
};

// All four arguments travel as doubles, so fmt may use only floating-point conversions; a %d here
// would be undefined behaviour. Arguments the format doesn't consume are ignored, and text past
// 255 characters is cut.
inline std::string format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c, d);
    return buffer;
}

// Returns a fragment with no leading space or newline, so each caller supplies its own label and
// line end. Level 2 of maximum 10 with progress 5 starts "2/10 p5".
inline std::string value_text(const AdvancingValue& v) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%u/%u p%u r%u d%u rr%u dr%u c%u", v.level, v.maximum, v.progress, v.rust,
                  v.disuse, v.rust_rate, v.demote_rate, v.cost_factor);
    return buffer;
}

// Appends one full line to out. Each layer becomes a bracketed group with its growths inside: a
// layer at temperature 5 holding one growth of amount 3 at temperature 7 gives " [t5 g3@7]". With
// no layers the line ends at the word "layers".
inline void dump_state(std::string& out, const char* label, const ComponentState& s) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "  %s size %.4f stance %u gone %u model %d texture %d layers", label, s.size,
                  s.primary_stance, s.gone, s.model_part, s.texture_variant);
    out += buffer;
    for (const auto& layer : s.layers) {
        std::snprintf(buffer, sizeof buffer, " [t%d", layer->temperature);
        out += buffer;
        for (const auto& g : layer->growths) {
            std::snprintf(buffer, sizeof buffer, " g%d@%d", g->amount, g->temperature);
            out += buffer;
        }
        out += "]";
    }
    out += "\n";
}

// Containers are written in stored order, never sorted, so the same records in a different order
// give a different text.
inline std::string dump_creature(const Creature& creature, DumpOptions options = {}) {
    std::string out;
    char buffer[256];
    if (options.ids) {
        std::snprintf(buffer, sizeof buffer, "creature %d\n", creature.id);
        out += buffer;
    }
    for (size_t m = 0; m < creature.minds.size(); ++m) {
        const CreatureMind& mind = *creature.minds[m];
        std::snprintf(buffer, sizeof buffer, "mind %zu '%s' species %d caste %d", m, text_or_empty(mind.name),
                      mind.species, mind.caste);
        out += buffer;
        // The id goes in before the newline, so leaving it out shortens the line but keeps the
        // line count; the creature line above disappears entirely.
        if (options.ids) out += " id " + std::to_string(mind.mind_id);
        out += "\n";
        for (const AdvancingValue& v : mind.mental) out += "  mental " + value_text(v) + "\n";
        for (const auto& a : mind.abilities) {
            std::snprintf(buffer, sizeof buffer, "  soul ability src %u #%d %d/%d ", a->source, a->ability_index,
                          a->species, a->caste);
            out += buffer + value_text(a->value) + "\n";
        }
        for (const auto& s : mind.skills) {
            // The kind is tested first, so key_subkind is called only on body familiarity keys.
            // For an individual one, k3 names a creature and would differ between otherwise equal
            // creatures.
            const bool individual = s->kind == SKILL_BODY_FAMILIARITY && key_subkind(s->key) == FAMILIARITY_INDIVIDUAL;
            std::snprintf(buffer, sizeof buffer, "  skill %d key %d %d %d ", s->kind, s->key.first, s->key.k1, s->key.k2);
            out += buffer;
            // A fixed word replaces the id, so the skill's line and its value still take part in
            // the comparison.
            out += (individual && !options.ids) ? std::string("id") : std::to_string(s->key.k3);
            out += " " + value_text(s->value) + "\n";
        }
    }
    for (size_t i = 0; i < creature.intents.size(); ++i) {
        const MindIntent& intent = *creature.intents[i];
        std::snprintf(buffer, sizeof buffer, "intent %zu fear %d aggression %d strikes %zu\n", i, intent.fear,
                      intent.aggression, intent.strike_options.size());
        out += buffer;
        for (const auto& o : intent.strike_options) {
            const MeleeStrikeBlock& b = o->melee;
            // The held item is reduced to present or absent, and a strike without a style prints
            // -9 instead of following a null pointer. The melee block is printed whatever the
            // strike's kind.
            std::snprintf(buffer, sizeof buffer,
                          "  strike kind %d part %d/%d/%d/%d natural %d item %d force %d freq %d excl %u style %d\n",
                          o->kind, b.part, b.adjunct, b.layer, b.growth, b.natural, b.held.item ? 1 : 0,
                          b.force_percent, o->frequency, o->exclusive,
                          b.style ? b.style->key.k2 : -9);
            out += buffer;
        }
    }
    // Grasps show only their mode and two counts, so a change in which things are held doesn't
    // show if the counts stay equal.
    std::snprintf(buffer, sizeof buffer, "grasps %zu\n", creature.grasps.grasps.size());
    out += buffer;
    for (const auto& g : creature.grasps.grasps) {
        std::snprintf(buffer, sizeof buffer, "  grasp mode %d grasping %zu held %zu\n", g->mode, g->grasping.size(),
                      g->held.size());
        out += buffer;
    }
    // Minds, intents and grasps are already in out at this point, so a creature without a body
    // still yields a usable text. Everything below may dereference the body.
    if (!creature.body) return out + "no body\n";
    const CreatureBody& body = *creature.body;
    std::snprintf(buffer, sizeof buffer, "body '%s' species %d caste %d alive %d", text_or_empty(body.name), body.species,
                  body.caste, body.alive);
    out += buffer;
    if (options.ids) out += " serial " + std::to_string(body.serial);
    out += "\n";
    // Turning size off drops only this line. Model height, frame length and the size in each
    // part's state are still written.
    if (options.size) {
        std::snprintf(buffer, sizeof buffer, "size %.6f factor %.6f blood %d/%d\n", body.relative_size, body.size_factor,
                      body.blood, body.full_blood);
        out += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "energy %d stale %u flags %d model %u own tracts %d/%zu height %.3f frame %.3f\n",
                  body.energy, body.condition_stale, body.parts.body_flags, body.model_kind, body.parts.uses_own_tracts,
                  body.parts.own_tracts.size(), body.model_height, body.frame_length);
    out += buffer;
    for (const AdvancingValue& v : body.physical) out += "physical " + value_text(v) + "\n";
    for (const auto& a : body.abilities) {
        std::snprintf(buffer, sizeof buffer, "body ability src %u #%d %d/%d ", a->source, a->ability_index, a->species,
                      a->caste);
        out += buffer + value_text(a->value) + "\n";
    }
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const BodyPart& part = *body.parts.parts[p];
        std::snprintf(buffer, sizeof buffer, "part %zu def %d parent %d\n", p, part.definition, part.parent);
        out += buffer;
        dump_state(out, "self", part.state);
        // Adjunct lines carry no index; their position after the part's "self" line identifies
        // them.
        for (const auto& adjunct : part.adjuncts) dump_state(out, "adjunct", adjunct->state);
    }
    // Both lists print on one line each, rounded to five decimals, so 0.123456 appears as 0.12346
    // and smaller differences vanish. An empty list leaves just its label.
    out += "deformations";
    for (float d : body.deformation_degrees) out += format(" %.5f", d);
    out += "\ndirections";
    for (float d : body.part_directions) out += format(" %.5f", d);
    out += "\n";
    for (const auto& c : body.colour_patterns) {
        std::snprintf(buffer, sizeof buffer, "colour kind %d symbol %d clarity %d entries", c->kind, c->symbol, c->clarity);
        out += buffer;
        for (const ColourEntry& e : c->entries) {
            std::snprintf(buffer, sizeof buffer, " %d/%d/%d/%d", e.colour, e.shine, e.lightness, e.transparency);
            out += buffer;
        }
        out += "\n";
    }
    return out;
}

}  // namespace creature_dump
