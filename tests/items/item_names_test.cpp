// Item names: corpses, pieces, chunks and clumps named from the body they came from; class
// items from their condition, material and class; the rest from their own name; component
// names and the editor names of component kinds.
#include "items/item_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "defs/species.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "sim/body_condition_fixture.h"

using namespace body_fixture;

namespace {

// Beyond the body fixture's four materials.
constexpr int32_t BRONZE = 4;
constexpr int32_t NAMELESS = 5;  // a material whose name is empty

constexpr int32_t GOBLIN = 0;  // species 0: a caste with a body plan and an own material
constexpr int32_t NEWT = 1;    // species 1: a name only; its chunks point at the goblin's plan

// Positions in item_classes, valid only while SetUp pushes the shortsword first and the ring
// second into an empty list.
enum Class : int32_t { SHORTSWORD = 0, RING = 1 };

// The goblin's plan: part 0 "upper body" (flesh); part 1 "left arm" on it (flesh), with
// adjunct 0 "claw" (bone). Layer 0 of the arm grows: 0 "hair"/"hairs"; 1 no names, shared
// name 1; 2 no names, a shared name that does not exist; 3 "tuft" with an empty plural,
// shared name 0. Flesh is "dried skin", bone "white bone": lower case, so that the chunk
// names show their capitals.
class ItemNamesTest : public ::testing::Test {
protected:
    // Fills the global tables that names are read from. Everything is looked up by position, so
    // the order of the push_back calls must match the constants above, and each table must be
    // empty when this starts.
    void SetUp() override {
        add_fixture_materials();
        material_list[FLESH]->material.name = std::string("dried skin");
        material_list[BONE]->material.name = std::string("white bone");
        // The fixture's materials take indexes 0 to 3, so these two land at 4 and 5, the values of
        // BRONZE and NAMELESS.
        for (const char* name : {"bronze", ""}) {
            auto entry = std::make_unique<MaterialListEntry>();
            entry->material.name = std::string(name);
            material_list.push_back(std::move(entry));
        }

        auto goblin = std::make_unique<Species>();
        goblin->name = std::string("goblin");
        goblin->castes = std::make_unique<CasteSet>();
        auto caste = std::make_unique<Caste>();
        caste->body = std::make_unique<BodyDefinition>();
        // Taken before the caste is moved into the set. Moving the unique_ptr leaves the
        // BodyDefinition where it is, so the pointer stays valid while species_table holds the
        // goblin.
        def = caste->body.get();
        goblin->castes->castes.push_back(std::move(caste));
        species_table.push_back(std::move(goblin));
        auto newt = std::make_unique<Species>();
        newt->name = std::string("cave newt");
        newt->castes = std::make_unique<CasteSet>();
        species_table.push_back(std::move(newt));

        BodyPartDef& trunk = add_part(*def, -1, 40);
        trunk.name = std::string("upper body");
        add_layer(trunk.component, 0, FLESH);
        BodyPartDef& arm = add_part(*def, 0, 10);
        arm.name = std::string("left arm");
        TissueLayer& skin = add_layer(arm.component, 0, FLESH);
        AdjunctDef& claw = add_adjunct(arm, 1, false);
        claw.name = std::string("claw");
        add_layer(claw.component, 0, BONE);
        // A null text leaves the growth's field unset, while "" sets it to an empty string. The
        // clump cases need both, as an empty own plural must still lead to the shared one.
        struct GrowthNames {
            const char* singular;
            const char* plural;
            int32_t shared;
        };
        for (const GrowthNames& g : {GrowthNames{"hair", "hairs", -1}, GrowthNames{nullptr, nullptr, 1},
                                     GrowthNames{nullptr, nullptr, 5}, GrowthNames{"tuft", "", 0}}) {
            Growth& growth = add_growth(skin, 1, 1, FLESH);
            if (g.singular) growth.name = std::string(g.singular);
            if (g.plural) growth.group_name = std::string(g.plural);
            growth.shared_name_index = g.shared;
        }
        // Looked up by shared_name_index, the same index in both lists: 0 is feather and feathers,
        // 1 is scale and scales. Index 5, used by growth 2, lies past both.
        def->growth_names = {std::string("feather"), std::string("scale")};
        def->growth_group_names = {std::string("feathers"), std::string("scales")};
        // Entry 0 of the body's own materials, which a REF_SPECIES_MATERIAL reference with index 0
        // finds through the goblin's caste.
        auto gristle = std::make_unique<MaterialSpec>();
        gristle->material.name = std::string("gristle");
        def->material_specs.push_back(std::move(gristle));

        auto sword = std::make_unique<ItemClass>();
        sword->name = std::string("Shortsword");
        // The third entry exists but has no text, which is a different case from an index past the
        // end of the list. ComponentNamesComeFromTheClassOrReadItem tries both.
        sword->component_names = {std::string("blade"), std::string("hilt"), std::nullopt};
        item_classes.push_back(std::move(sword));
        auto ring = std::make_unique<ItemClass>();
        ring->name = std::string("Ring");
        item_classes.push_back(std::move(ring));
    }
    // The tables are global, so entries left behind would shift the indexes of whatever the next
    // SetUp appends. After this call def points to a destroyed body plan.
    void TearDown() override {
        clear_item_classes(item_classes);
        species_table.clear();
        clear_material_list();
    }

    // Borrowed from the goblin's caste in species_table. The makers copy this pointer into chunk
    // and clump data, so those items must be gone before TearDown.
    BodyDefinition* def = nullptr;
};

// Adds a component with the default data of its kind. The callers here are done with the returned
// reference before they add another component, so it does not matter whether the list moves its
// elements as it grows.
ItemComponent& add_component(ItemInstance& item, int16_t kind) {
    ItemComponent& component = item.components.emplace_back();
    component.kind = kind;
    component.data = make_component_data(kind);
    return component;
}

// A made component of material_list material `material`.
ItemComponent& add_made(ItemInstance& item, int16_t kind, int32_t material) {
    // The kind must have a material: the pointer from component_data_material is dereferenced
    // unchecked.
    ItemComponent& component = add_component(item, kind);
    set_ref(*component_data_material(component.data), material);
    return component;
}

// The kind must have a damage list, as the pointer is not checked. Each call appends one entry, so
// calling twice on a component lets a test combine forms, such as 30 of blows and 40 of notch.
void add_damage(ItemComponent& component, int16_t amount, int16_t form = DAMAGE_FORM_BLOWS) {
    auto entry = std::make_unique<DamageEntry>();
    entry->kind = 1;
    entry->form = form;
    entry->amount = amount;
    component_data_damage(component.data)->push_back(std::move(entry));
}

// One coating is enough for the word Dirty on a class item; the kind must have a coating list.
void add_coating(ItemComponent& component) {
    auto coating = std::make_unique<CoatingEntry>();
    set_ref(coating->material, BLOOD);
    coating->amount = 7;
    component_data_coatings(component.data)->push_back(std::move(coating));
}

// A mass factor of 0.5 is what the expectations read as Broken, unless the item is also a
// fragment.
void break_component(ItemComponent& component) { component_data_made(component.data)->mass_factor = 0.5f; }

using ItemMaker = std::function<std::unique_ptr<ItemInstance>()>;

// Holds a maker and not an item because the cases are written as a braced list for a vector, which
// copies its elements. An ItemInstance in a unique_ptr cannot be copied, but a std::function can.
struct NameCase {
    const char* what;
    ItemMaker make;
    const char* plain;
    const char* coloured;
};

// Builds each item only when its case is reached and asks for both names from the same item. The
// text in what labels a failure, since all cases share these two lines.
void expect_names(const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) {
        std::unique_ptr<ItemInstance> item = c.make();
        EXPECT_EQ(get_item_name(*item, false), c.plain) << c.what;
        EXPECT_EQ(get_item_name(*item, true), c.coloured) << c.what;
    }
}

// A severed piece is named after its first intact part, then after an intact adjunct, and last
// with the word Piece. Corpses use only the species and the form, so a species or part that cannot
// be found leaves an empty text before the fixed words.
TEST_F(ItemNamesTest, BodiesAreNamedFromTheirSpeciesAndIntactParts) {
    // gone: per part, gone flag of the part and of its adjuncts.
    auto body_item = [this](int16_t form, std::function<void(CreatureBody&)> wound = nullptr) -> ItemMaker {
        // Captures by value because the maker runs after body_item has returned. The wound lambdas
        // may capture part by reference, as expect_names runs them while this test's locals still
        // exist.
        return [this, form, wound] {
            auto item = std::make_unique<ItemInstance>();
            // Given so that any use of the item's own name would show up in the result.
            item->name = std::string("Ignored Own Name");
            ItemBodyData& data = *add_component(*item, COMPONENT_BODY).as<ItemBodyData>();
            data.form = form;
            data.body = std::make_unique<CreatureBody>();
            data.body->species = GOBLIN;
            // Must come before the wound, which indexes the parts that this call builds from the
            // goblin's plan.
            make_living_body(*data.body, *def);
            if (wound) wound(*data.body);
            return item;
        };
    };
    auto part = [](CreatureBody& body, size_t index) -> BodyPart& { return *body.parts.parts[index]; };
    expect_names({
        {"corpse", body_item(BODY_ITEM_CORPSE), "goblin Corpse", "&cWgoblin Corpse"},
        {"mutilated corpse", body_item(BODY_ITEM_MUTILATED_CORPSE), "Mutilated goblin Corpse",
         "&cRMutilated &cWgoblin Corpse"},
        {"piece with every part", body_item(BODY_ITEM_SEVERED_PIECE), "upper body of a goblin",
         "&cWupper body of a goblin"},
        {"piece whose root is gone: the arm is its own root",
         body_item(BODY_ITEM_SEVERED_PIECE, [&](CreatureBody& b) { part(b, 0).state.gone = 1; }),
         "left arm of a goblin", "&cWleft arm of a goblin"},
        {"piece left with only a claw",
         body_item(BODY_ITEM_SEVERED_PIECE,
                   [&](CreatureBody& b) {
                       // Both parts are gone, but the claw has a gone flag of its own that is
                       // still clear, so it names the piece.
                       part(b, 0).state.gone = 1;
                       part(b, 1).state.gone = 1;
                   }),
         "claw of a goblin", "&cWclaw of a goblin"},
        {"piece with nothing intact",
         body_item(BODY_ITEM_SEVERED_PIECE,
                   [&](CreatureBody& b) {
                       // With trunk, arm and claw all flagged, no name is left to take and the
                       // general word is used.
                       part(b, 0).state.gone = 1;
                       part(b, 1).state.gone = 1;
                       part(b, 1).adjuncts[0]->state.gone = 1;
                   }),
         "Piece of a goblin", "&cWPiece of a goblin"},
        {"piece whose part names no definition",
         body_item(BODY_ITEM_SEVERED_PIECE, [&](CreatureBody& b) { part(b, 0).definition = 9; }), " of a goblin",
         "&cW of a goblin"},
        {"corpse of a species that does not exist",
         body_item(BODY_ITEM_CORPSE, [](CreatureBody& b) { b.species = 12; }), " Corpse", "&cW Corpse"},
        {"body component without its body", [] {
             // The component data exists, but its body pointer stays null. No species can be read,
             // so only the form's word remains, with its leading space.
             auto item = std::make_unique<ItemInstance>();
             add_component(*item, COMPONENT_BODY);
             return item;
         },
         " Corpse", "&cW Corpse"},
        {"a lone chunk component without its data", [] {
             // Only the kind is set and no data is made for it. The class index is valid on
             // purpose: the result must be Item and not a name built from Shortsword.
             auto item = std::make_unique<ItemInstance>();
             item->class_index = SHORTSWORD;
             item->components.emplace_back().kind = COMPONENT_TISSUE;
             return item;
         },
         "Item", "Item"},
    });
}

// Chunks are named from a tissue layer's material, clumps from a growth's singular or plural. For
// a clump the growth's own text comes first and the shared list second; if neither gives one, the
// species name and a trailing space remain.
TEST_F(ItemNamesTest, ChunksAndClumpsAreNamedFromTheirTissueAndGrowth) {
    auto chunk = [this](int32_t adjunct, int32_t layer) -> ItemMaker {
        return [this, adjunct, layer] {
            auto item = std::make_unique<ItemInstance>();
            TissueChunkData& data = *add_component(*item, COMPONENT_TISSUE).as<TissueChunkData>();
            // The species gives only the name. The newt has no castes, so the layer can be found
            // only through part_defs, which points at the goblin's plan; part 1 there is the arm,
            // and adjunct -1 means the arm's own layers.
            data.species = NEWT;
            data.part = 1;
            data.adjunct = adjunct;
            data.layer = layer;
            data.part_defs = def;
            return item;
        };
    };
    auto clump = [this](int32_t growth, int16_t amount) -> ItemMaker {
        return [this, growth, amount] {
            auto item = std::make_unique<ItemInstance>();
            GrowthClumpData& data = *add_component(*item, COMPONENT_GROWTH_CLUMP).as<GrowthClumpData>();
            data.species = NEWT;
            data.part = 1;
            data.layer = 0;
            data.growth = growth;
            // The amount picks the form of the name: 0 and 1 give the singular, 2 and more the
            // plural. Growth 3 with 0 is Tuft, but with 5 its empty plural leads to shared name 0,
            // Feathers.
            data.growth_state.amount = amount;
            data.part_defs = def;
            return item;
        };
    };
    expect_names({
        // Only the material words are capitalised in a chunk's name.
        {"chunk of the part's layer", chunk(-1, 0), "cave newt Dried Skin", "&cWcave newt Dried Skin"},
        {"chunk of the adjunct's layer", chunk(0, 0), "cave newt White Bone", "&cWcave newt White Bone"},
        {"chunk of a layer that does not exist", chunk(-1, 3), "cave newt ", "&cWcave newt "},
        // A clump's whole name is capitalised, but not the letter right after a colour code.
        {"one hair", clump(0, 1), "Cave Newt Hair", "&cWcave Newt Hair"},
        {"hairs", clump(0, 2), "Cave Newt Hairs", "&cWcave Newt Hairs"},
        {"a shared singular", clump(1, 1), "Cave Newt Scale", "&cWcave Newt Scale"},
        {"a shared plural", clump(1, 40), "Cave Newt Scales", "&cWcave Newt Scales"},
        {"an own singular, amount 0", clump(3, 0), "Cave Newt Tuft", "&cWcave Newt Tuft"},
        {"an empty own plural takes the shared one", clump(3, 5), "Cave Newt Feathers", "&cWcave Newt Feathers"},
        {"a shared name that does not exist", clump(2, 1), "Cave Newt ", "&cWcave Newt "},
        {"a growth that does not exist", clump(4, 1), "Cave Newt ", "&cWcave Newt "},
    });
}

// Index 2 is the first one past the two classes, and -5 is negative without being the usual -1.
// Both must act like no class at all, without reading outside item_classes.
TEST_F(ItemNamesTest, ClasslessItemsGoByTheirOwnNameWithoutConditionWords) {
    auto own = [](const char* name, int32_t class_index) -> ItemMaker {
        return [name, class_index] {
            auto item = std::make_unique<ItemInstance>();
            if (name) item->name = std::string(name);
            item->class_index = class_index;
            // This component is dirty, ruined and broken, and the next one is gone. On a class
            // item each of these could add a word, so their absence shows that the own name is
            // used bare.
            ItemComponent& c = add_made(*item, COMPONENT_SIMPLE, BRONZE);
            add_coating(c);
            add_damage(c, 60);
            break_component(c);
            add_made(*item, COMPONENT_SIMPLE, BRONZE).gone = 1;
            return item;
        };
    };
    expect_names({
        {"no name", own(nullptr, -1), "something", "&cWsomething"},
        {"own name", own("grandfather's Pipe", -1), "grandfather's Pipe", "&cWgrandfather's Pipe"},
        {"a class index that names nothing", own("grandfather's Pipe", 2), "grandfather's Pipe",
         "&cWgrandfather's Pipe"},
        {"a negative class index other than -1", own(nullptr, -5), "something", "&cWsomething"},
    });
}

// The words come in a set order: Dirty, Broken, damage word, material, class, Fragment. The damage
// rows sit at the limits, where 9 is still Scratched and 10 is Chipped, 49 is Very Damaged and 50
// is Ruined; zero or negative damage adds no word.
TEST_F(ItemNamesTest, ClassItemsCarryTheirConditionMaterialAndClass) {
    // One bronze component of `kind` with blows damage `damage`, then `setup`.
    auto sword = [](int16_t damage, std::function<void(ItemInstance&)> setup = nullptr,
                    int16_t kind = COMPONENT_SIMPLE) -> ItemMaker {
        return [damage, setup, kind] {
            auto item = std::make_unique<ItemInstance>();
            item->class_index = SHORTSWORD;
            item->name = std::string("Ignored Own Name");
            ItemComponent& c = add_made(*item, kind, BRONZE);
            // Zero adds no entry at all, so those rows test an empty damage list.
            if (damage) add_damage(c, damage);
            if (setup) setup(*item);
            return item;
        };
    };
    auto first = [](ItemInstance& item) -> ItemComponent& { return item.components[0]; };
    // Points a reference at goblin material. The first call resets the fields left over from the
    // bronze reference, so it must precede the assignments.
    auto material = [](MaterialRef& ref, uint8_t kind) {
        init_material_ref(ref);
        ref.kind = kind;
        ref.index = 0;  // the gristle among the caste's own materials
        ref.species = GOBLIN;
        ref.caste = 0;
        if (kind == REF_BODY_TISSUE) {
            // Only a tissue reference needs a path. Part 1, adjunct -1, layer 0, growth -1 is the
            // arm's own flesh layer, named "dried skin".
            ref.path = std::make_unique<MaterialPath>();
            ref.path->part = {1};
            ref.path->adjunct = {-1};
            ref.path->layer = {0};
            ref.path->growth = {-1};
        }
    };
    expect_names({
        {"plain", sword(0), "bronze Shortsword", "&cWbronze Shortsword"},
        {"coated binder", sword(0, [&](ItemInstance& i) { add_coating(first(i)); }, COMPONENT_BINDER),
         "Dirty bronze Shortsword", "&cRDirty &cWbronze Shortsword"},
        {"broken blade", sword(0, [&](ItemInstance& i) { break_component(first(i)); }, COMPONENT_SIMPLE_BLADE),
         "Broken bronze Shortsword", "&cOBroken &cWbronze Shortsword"},
        {"negative damage", sword(-4), "bronze Shortsword", "&cWbronze Shortsword"},
        {"damage 9", sword(9), "Scratched bronze Shortsword", "&cOScratched &cWbronze Shortsword"},
        {"damage 10", sword(10), "Chipped bronze Shortsword", "&cOChipped &cWbronze Shortsword"},
        {"damage 20", sword(20), "Slightly Damaged bronze Shortsword", "&cOSlightly Damaged &cWbronze Shortsword"},
        {"damage 39", sword(39), "Damaged bronze Shortsword", "&cODamaged &cWbronze Shortsword"},
        {"damage 49", sword(49), "Very Damaged bronze Shortsword", "&cOVery Damaged &cWbronze Shortsword"},
        {"damage 50", sword(50), "Ruined bronze Shortsword", "&cORuined &cWbronze Shortsword"},
        {"the mean over two components, notches left out",
         sword(30,
               [](ItemInstance& i) {
                   // Blows of 30 over two components make 15, which is Chipped. Had the notch
                   // counted, 70 / 2 = 35 would have given Damaged.
                   add_damage(i.components[0], 40, DAMAGE_FORM_NOTCH);
                   add_made(i, COMPONENT_SIMPLE, BRONZE);
               }),
         "Chipped bronze Shortsword", "&cOChipped &cWbronze Shortsword"},
        {"a fragment is never broken, and its gone part is not looked at",
         sword(0,
               [](ItemInstance& i) {
                   // The first component has lost mass and the gone one is coated, yet neither
                   // Broken nor Dirty appears: a missing component replaces the first word, and
                   // its coating is ignored.
                   break_component(i.components[0]);
                   ItemComponent& gone = add_made(i, COMPONENT_SIMPLE, BRONZE);
                   gone.gone = 1;
                   add_coating(gone);
               }),
         "bronze Shortsword Fragment", "&cWbronze Shortsword&cO Fragment"},
        {"every word with the species' own material",
         sword(35,
               [&](ItemInstance& i) {
                   material(*component_data_material(first(i).data), REF_SPECIES_MATERIAL);
                   add_coating(first(i));
                   break_component(first(i));
               }),
         "Dirty Broken Damaged goblin gristle Shortsword",
         "&cRDirty &cOBroken &cODamaged &cWgoblin &cWgristle Shortsword"},
        {"a tissue material keeps its stored letters",
         sword(0, [&](ItemInstance& i) { material(*component_data_material(first(i).data), REF_BODY_TISSUE); }),
         "goblin dried skin Shortsword", "&cWgoblin &cWdried skin Shortsword"},
        {"an unnamed material leaves the class name without a code",
         sword(0, [](ItemInstance& i) { set_ref(*component_data_material(i.components[0].data), NAMELESS); }),
         "Shortsword", "Shortsword"},
        {"a first component of no known kind", [] {
             // Kind 12 offers no material, so the class name stands alone and has no colour code,
             // as it does with no components.
             auto item = std::make_unique<ItemInstance>();
             item->class_index = RING;
             add_component(*item, 12);
             return item;
         },
         "Ring", "Ring"},
        {"no components", [] {
             auto item = std::make_unique<ItemInstance>();
             item->class_index = RING;
             return item;
         },
         "Ring", "Ring"},
        {"a first component that is a body", [] {
             // A body in first place rules out the class name, and the second component rules out
             // naming the item as a corpse. What remains is the own name, which is unset here,
             // hence something.
             auto item = std::make_unique<ItemInstance>();
             item->class_index = RING;
             add_component(*item, COMPONENT_BODY);
             add_made(*item, COMPONENT_SIMPLE, BRONZE);
             return item;
         },
         "something", "&cWsomething"},
    });
}

TEST_F(ItemNamesTest, ComponentNamesComeFromTheClassOrReadItem) {
    ItemInstance item;
    item.class_index = SHORTSWORD;
    // Components 0 to 3 get name indexes 1, 2, 7 and -1, so component 0 is the hilt and the others
    // each miss in a different way.
    for (int16_t index : {1, 2, 7, -1}) add_made(item, COMPONENT_SIMPLE, BRONZE).name_index = index;
    struct Case {
        int32_t class_index;
        int32_t component;
        const char* expected;
    };
    const Case cases[] = {
        {SHORTSWORD, 0, "hilt"},
        {SHORTSWORD, 1, "Item"},  // the class has no text there
        {SHORTSWORD, 2, "Item"},  // past the class's names
        {SHORTSWORD, 3, "Item"},  // negative name index
        {SHORTSWORD, 4, "Item"},  // no such component
        {SHORTSWORD, -1, "Item"},
        {-1, 0, "Item"},
        {9, 0, "Item"},  // a class index that names nothing
    };
    for (const Case& c : cases) {
        // The same item serves all rows; only its class changes, so the last two rows ask for
        // component 0, which has a valid name index.
        item.class_index = c.class_index;
        EXPECT_EQ(get_component_name(item, c.component), c.expected) << c.class_index << " " << c.component;
    }
}

// The array is indexed by kind, so its order must follow the values 0 to 6 of the made kinds. The
// loop runs past both ends to cover kinds that have no editor name.
TEST(ComponentKindNames, MadeKindsHaveEditorNamesAndOthersLeaveTheBuffer) {
    const char* const expected[] = {"Simple", "Simple Blade", "Advanced Blade", "Buckle", "Binder",
                                    "Simple Creature Rep.", "Advanced creature Rep."};
    for (int32_t kind = -1; kind <= 10; ++kind) {
        // Refilled in every round, since otherwise kind 7 would still hold the text written for
        // kind 6.
        std::string buffer = "before";
        get_component_kind_name(buffer, kind);
        EXPECT_EQ(buffer, kind >= 0 && kind <= 6 ? expected[kind] : "before") << kind;
    }
}

}  // namespace
