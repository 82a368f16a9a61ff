/*
 * Picks the word for a wound from a constant table by damage type and layer count, or, for a
 * custom wound, from the past-tense words of a material reaction. The result may point into a
 * record of reaction_list, so a caller should use it before that list changes.
 */
#include "sim/wound_words.h"

#include "stock/reaction_file.h"

namespace {

// By damage type 0..10, for one, two, and three or more wounded layers.
constexpr const char* WORDS[][3] = {
    {"bruised", "battered", "mangled"},             // Bludgeon
    {"cut", "gashed", "mangled"},                   // Slash
    {"bruised", "darkened", "blackened"},           // Cellular
    {"torn", "gashed", "mangled"},                  // Gore
    {"cut", "pierced", "mangled"},                  // Pierce
    {"burned", "melted", "liquefied"},              // Melt
    {"scorched", "gashed", "mangled"},              // Explode
    {"singed", "burned", "incinerated"},            // Burn
    {"blistered", "blistered", "blistered"},        // Blister
    {"solidified", "solidified", "solidified"},     // Solidify
    {"frozen", "frozen", "frozen"},                 // Freeze
};
// Counted from the rows, so the range check follows the table when a row is added.
constexpr int32_t TABLE_TYPES = static_cast<int32_t>(sizeof(WORDS) / sizeof(WORDS[0]));

}  // namespace

const char* wound_word(int32_t damage_type, int32_t layer_wounds, int32_t reaction) {
    if (layer_wounds < 1) return nullptr;
    // One layer gives column 0, two give 1, three or more give 2.
    const int32_t column = layer_wounds >= 3 ? 2 : layer_wounds - 1;
    if (damage_type == DAMAGE_CUSTOM) {
        if (reaction < 0 || static_cast<size_t>(reaction) >= reaction_list.size() || !reaction_list[static_cast<size_t>(reaction)])
            return WORDS[DAMAGE_BURN][column];
        const OwnedText& word = reaction_list[static_cast<size_t>(reaction)]->verb_past[column];
        return word && !word->empty() ? word->c_str() : nullptr;
    }
    if (damage_type < 0 || damage_type >= TABLE_TYPES) return nullptr;
    return WORDS[damage_type][column];
}
