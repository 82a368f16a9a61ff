// The magic checks, over the default universe's catalogue as the game loads it:
// - every magic art file the universe loads lists the universe's creature files in the
//   universe's order, so that what an art counts in its creature list is the species of the
//   same place in the game's species table;
// - every reference of an art into a global table (a Transform's material, which the catalogue
//   does not rewrite; a Summon's creature; a spell's template, a ritual source's ritual, a general
//   ability requirement's ability, which it does) lands on the record the source named;
// - every art step of every spell is bound to an effect of its own type and every ritual source
//   follows its ritual's entries, in the loaded tables;
// - every creature receives every ability of the universe's ability files: creature creation
//   gives each creature every entry of the global ability list, so each must be there as the
//   file holds it, and no caste holds an ability of the same name (it would have it twice).
#include "defs/species.h"
#include "defs/species_generation.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "magic_sources.h"
#include "platform/game_files.h"
#include "save/universe_definition.h"
#include "app/title_universe.h"
#include "stock/ability_file.h"
#include "stock/material.h"
#include "stock/ritual_file.h"
#include "stock_kinds.h"

namespace {

void check_creature_lists(BuildContext& c, const StringList& universe_creatures, const StringList& art_files) {
    for (const OwnedText& file : art_files) {
        if (!file) continue;
        ParsedDefFile<MagicArt> parsed;
        if (!load_def_file(magic_art_file_io(), *file, parsed)) c.fail("cannot read stock/" + *file + ".mag");
        const StringList& listed = parsed.lists[ART_LIST_CREATURE];
        bool same = listed.size() == universe_creatures.size();
        for (size_t i = 0; same && i < listed.size(); ++i)
            same = listed[i] && universe_creatures[i] && names_equal(*listed[i], *universe_creatures[i]);
        if (!same) {
            std::string names;
            for (const OwnedText& n : universe_creatures) names += (names.empty() ? "" : ", ") + (n ? *n : "");
            c.fail(*file + ".mag: its creature_files must be the universe's creature list in order (" + names + ")");
        }
    }
}

std::string table_name(const std::string& kind, int64_t index, const StringList& universe_creatures) {
    auto text = [](const OwnedText& t) { return t ? *t : std::string("(no name)"); };
    if (index < 0) return "#" + std::to_string(index);
    const size_t i = static_cast<size_t>(index);
    if (kind == "mat") return i < material_list.size() ? text(material_list[i]->material.name) : "";
    if (kind == "abl") return i < ability_list.size() ? text(ability_list[i]->name) : "";
    if (kind == "spl") return i < spell_template_list.size() ? text(spell_template_list[i]->name) : "";
    if (kind == "rit") return i < ritual_template_list.size() ? text(ritual_template_list[i]->name) : "";
    if (kind == "cre") return i < species_table.size() && i < universe_creatures.size() ? text(universe_creatures[i]) : "";
    return "";
}

void check_expected_references(BuildContext& c, const StringList& universe_creatures) {
    for (const ExpectedArtReference& r : expected_art_references()) {
        const MagicArt* art = nullptr;
        for (const auto& a : magic_art_list)
            if (a->name && names_equal(*a->name, r.art)) art = a.get();
        if (!art) continue;  // an art of a file the universe does not load
        const int64_t index = r.index(*art);
        const std::string found = table_name(r.kind, index, universe_creatures);
        if (!names_equal(found, r.name))
            c.fail("art \"" + r.art + "\": " + r.where + " names \"" + r.name + "\" but the loaded universe has " +
                   (found.empty() ? "no such entry" : "\"" + found + "\"") + " at " + std::to_string(index));
    }
}

const ArtEffect* bound_effect(const MagicArt& art, const ArtSpell& spell, size_t step) {
    const int32_t k = spell.step_effects[step];
    if (spell.step_uses_skill[step] & STEP_USES_SKILL) {
        if (k < 0 || static_cast<size_t>(k) >= art.effect_skills.size()) return nullptr;
        const int32_t e = art.effect_skills[static_cast<size_t>(k)]->effect_index;
        return e >= 0 && static_cast<size_t>(e) < art.effects.size() ? art.effects[static_cast<size_t>(e)].get() : nullptr;
    }
    return k >= 0 && static_cast<size_t>(k) < art.effects.size() ? art.effects[static_cast<size_t>(k)].get() : nullptr;
}

void check_loaded_arts(BuildContext& c) {
    for (const auto& art : magic_art_list) {
        const std::string name = art->name ? *art->name : "(no name)";
        for (const auto& spell : art->spells) {
            const std::string spell_name = spell->name ? *spell->name : "(no name)";
            if (spell->template_index < 0 || static_cast<size_t>(spell->template_index) >= spell_template_list.size())
                c.fail("art \"" + name + "\", spell \"" + spell_name + "\": no spell template " +
                       std::to_string(spell->template_index));
            const SpellTemplate& t = *spell_template_list[static_cast<size_t>(spell->template_index)];
            if (spell->step_effects.size() != t.steps.size() || spell->step_uses_skill.size() != t.steps.size())
                c.fail("art \"" + name + "\", spell \"" + spell_name + "\": its steps do not follow its template");
            for (size_t k = 0; k < t.steps.size(); ++k) {
                if (!(t.steps[k]->step_flags & STEP_ART)) continue;
                const ArtEffect* e = bound_effect(*art, *spell, k);
                if (!e || e->type != t.steps[k]->type)
                    c.fail("art \"" + name + "\", spell \"" + spell_name + "\": art step " + std::to_string(k) +
                           " is bound to " + (e ? "an effect of another type" : "no effect"));
            }
        }
        for (const auto& source : art->power_sources) {
            if (source->type != POWER_RITUAL) continue;
            const int32_t r = source->amount;
            if (r < 0 || static_cast<size_t>(r) >= ritual_template_list.size() ||
                ritual_template_list[static_cast<size_t>(r)]->entries.size() != source->target_modifiers.size())
                c.fail("art \"" + name + "\": a ritual source does not follow its ritual's entries");
        }
    }
}

bool same_triple(const AttributeTriple& a, const AttributeTriple& b) {
    return a.mean == b.mean && a.variability == b.variability && a.averages == b.averages;
}

bool same_ability(const Ability& a, const Ability& b) {
    return a.name == b.name && same_triple(a.value, b.value) && same_triple(a.potential, b.potential) &&
           same_triple(a.difficulty, b.difficulty) && same_triple(a.rust_speed, b.rust_speed) &&
           same_triple(a.demote_speed, b.demote_speed) && a.type == b.type && a.flags == b.flags;
}

void check_abilities(BuildContext& c, const StringList& ability_files) {
    for (const OwnedText& file : ability_files) {
        if (!file) continue;
        ParsedDefFile<Ability> parsed;
        if (!load_def_file(ability_file_io(), *file, parsed)) c.fail("cannot read stock/" + *file + ".abl");
        for (const auto& a : parsed.records) {
            bool found = false;
            for (const auto& g : ability_list) found = found || same_ability(*a, *g);
            if (!found)
                c.fail(*file + ".abl: ability \"" + (a->name ? *a->name : "") +
                       "\" is not in the loaded ability list, so creatures would not receive it");
        }
    }
    for (size_t s = 0; s < species_table.size(); ++s) {
        ensure_species_generated(static_cast<int32_t>(s));
        const Species& species = *species_table[s];
        if (!species.castes) continue;
        for (const auto& caste : species.castes->castes)
            for (const auto& own : caste->abilities)
                for (const auto& global : ability_list)
                    if (own->name && global->name && names_equal(*own->name, *global->name))
                        c.fail("species " + std::to_string(s) + " (" + (species.name ? *species.name : "") +
                               "): a caste has its own \"" + *own->name +
                               "\", which every creature already receives from the ability list");
    }
}

}  // namespace

void check_magic(BuildContext& c) {
    UniverseDefinition definition;
    set_new_universe_defaults(definition);
    load_default_universe_catalogue(c);
    check_creature_lists(c, definition.creature_files, definition.magic_art_files);
    check_expected_references(c, definition.creature_files);
    check_loaded_arts(c);
    check_abilities(c, definition.ability_files);
}
