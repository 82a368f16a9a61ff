// Clearing the world frees the spell templates whatever the code, and the magic arts only in the
// full form: the magic art editor's rebuild (code 14) keeps the arts it edits.
#include <gtest/gtest.h>

#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "save/world_teardown.h"

namespace {

struct TeardownCase {
    int16_t code;
    bool arts_kept;
};

class ClearWorldMagicTest : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(ClearWorldMagicTest, TemplatesAlwaysGoArtsOnlyInTheFullForm) {
    spell_template_list.push_back(std::make_unique<SpellTemplate>());
    spell_template_list[0]->steps.push_back(std::make_unique<SpellStep>());
    magic_art_list.push_back(std::make_unique<MagicArt>());
    magic_art_list[0]->effects.push_back(std::make_unique<ArtEffect>());

    clear_world(GetParam().code);
    EXPECT_TRUE(spell_template_list.empty());
    EXPECT_EQ(magic_art_list.size(), GetParam().arts_kept ? 1u : 0u);
    magic_art_list.clear();
}

INSTANTIATE_TEST_SUITE_P(Codes, ClearWorldMagicTest,
                         ::testing::Values(TeardownCase{CLEAR_EVERYTHING, false}, TeardownCase{14, true},
                                           TeardownCase{CLEAR_KEEP_ITEM_CLASSES, true}));

}  // namespace
