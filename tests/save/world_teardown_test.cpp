// Clearing the world: every definition table that exists is emptied, whatever the code (the
// codes differ only in the world state, the item classes and the magic arts), and a ritual
// template's contents are freed.
#include <gtest/gtest.h>

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "save/world_teardown.h"
#include "stock/ability_file.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/reaction_file.h"
#include "stock/ritual_file.h"
#include "stock/symbol_template.h"

namespace {

// The record type is deduced from the list, so one helper serves tables of different types. The
// record is default-constructed, which is enough for a test that looks at emptiness alone.
template <class T>
void add_one(RecordList<T>& list) {
    list.push_back(std::make_unique<T>());
}

// The parameter is the bare code, with no expected result beside it, because the outcome is the
// same for each code tested.
class ClearWorldTest : public ::testing::TestWithParam<int16_t> {};

TEST_P(ClearWorldTest, EmptiesEveryDefinitionTable) {
    add_one(color_template_list);
    add_one(symbol_template_list);
    add_one(material_list);
    add_one(user_fields);
    add_one(referenced_fields);
    add_one(material_class_list);
    add_one(reaction_list);
    add_one(form_list);
    add_one(motif_list);
    add_one(cladogram);
    // The table entry owns its clade through a second pointer, so this table has an inner record
    // to release as well.
    cladogram[0]->clade = std::make_unique<Clade>();
    add_one(species_table);
    add_one(ability_list);
    add_one(ritual_template_list);
    ritual_template_list[0]->name = "Dusk";
    ritual_template_list[0]->entries.push_back(std::make_unique<RitualEntry>());

    // Each table holds a record at this point, so a table that clear_world skips fails its own
    // line below.
    clear_world(GetParam());
    EXPECT_TRUE(color_template_list.empty());
    EXPECT_TRUE(symbol_template_list.empty());
    EXPECT_TRUE(material_list.empty());
    EXPECT_TRUE(user_fields.empty());
    EXPECT_TRUE(referenced_fields.empty());
    EXPECT_TRUE(material_class_list.empty());
    EXPECT_TRUE(reaction_list.empty());
    EXPECT_TRUE(form_list.empty());
    EXPECT_TRUE(motif_list.empty());
    EXPECT_TRUE(cladogram.empty());
    EXPECT_TRUE(species_table.empty());
    EXPECT_TRUE(ability_list.empty());
    EXPECT_TRUE(ritual_template_list.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, ClearWorldTest,
                         ::testing::Values(CLEAR_EVERYTHING, int16_t{0}, CLEAR_KEEP_ITEM_CLASSES));

}  // namespace
