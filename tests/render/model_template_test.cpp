#include "render/model_template.h"

#include <gtest/gtest.h>

#include <vector>

#include "defs/species.h"
#include "sim/body_condition_fixture.h"

using namespace body_fixture;

namespace {

TEST(ModelTemplate, MapsEveryModelToItsPartAdjunctAndParentModel) {
    BodyDefinition def;
    add_part(def, -1, 100).component.model_file = "trunk";      // model 0
    BodyPartDef& neck = add_part(def, 0, 50);                    // no model
    add_adjunct(neck, 3, false).component.model_file = "gill";  // model 1, hangs from the trunk
    add_part(def, 1, 40).component.model_file = "head";         // model 2, hangs from the trunk
    BodyPartDef& arm = add_part(def, 0, 30);
    arm.component.model_file = "arm";                            // model 3
    add_adjunct(arm, 2, false);                                  // no model
    add_adjunct(arm, 1, false).component.model_file = "claw";   // model 4
    def.parts[1]->component.model_number = 9;  // a part without a model keeps its number

    build_body_model_template(def);
    EXPECT_EQ(def.model.model_parts.size(), 5u);
    EXPECT_EQ(def.model.model_parts, (std::vector<int16_t>{0, 1, 2, 3, 3}));
    EXPECT_EQ(def.model.model_adjuncts, (std::vector<int16_t>{-1, 0, -1, -1, 1}));
    EXPECT_EQ(def.model.model_parents, (std::vector<int16_t>{-1, 0, 0, 0, 3}));
    EXPECT_EQ(def.parts[1]->component.model_number, 9);
    EXPECT_EQ(def.parts[3]->adjuncts[1]->component.model_number, 4);

    // Building again starts over; freeing empties every list.
    build_body_model_template(def);
    EXPECT_EQ(def.model.model_parents.size(), 5u);
    free_model_template(def.model);
    EXPECT_TRUE(def.model.part_textures.empty());
    EXPECT_TRUE(def.model.model_parts.empty());
    EXPECT_TRUE(def.model.model_adjuncts.empty());
    EXPECT_TRUE(def.model.model_parents.empty());
}

}  // namespace
