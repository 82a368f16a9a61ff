// Item records: deep copies that share nothing with their source, corpses whose grasps move to the
// copy and whose held items leave the world with them, the removal pass over a shrinking list,
// and freeing without letting go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "items/grasp.h"
#include "items/item_copy.h"
#include "items/item_world.h"
#include "sim/creature_body.h"

namespace {

// ---- Building records with every field its own value --------------------------------------------

void fill_material(MaterialRef& ref, int32_t base) {
    // The fields take base + 1 to base + 4, so calls whose bases lie at least 5 apart never share
    // a number. `form` is not set here and keeps its default, though scalars() reads it back.
    ref.kind = REF_MATERIAL_LIST;
    ref.index = base + 1;
    ref.species = base + 2;
    ref.caste = base + 3;
    ref.state = static_cast<int16_t>(base + 4);
    // The embedded material is a heap block of its own, which lets owned_blocks() compare its
    // address. Its name carries the base, so a name read from a copy tells which call filled it.
    ref.embedded = std::make_unique<Material>();
    ref.embedded->name = "metal " + std::to_string(base);
}

// Adds two damage entries and two coatings, so a copy that drops or reorders entries shows. The
// coating materials start at base + 40 and base + 50, clear of the damage numbers (up to base +
// 31) and of the coating amounts (base + 70 and 71).
template <class T>
void fill_entries(T& d, int32_t base) {
    for (int16_t e = 0; e < 2; ++e) {
        auto damage = std::make_unique<DamageEntry>();
        *damage = {static_cast<int16_t>(base + 10 + e), static_cast<int16_t>(e), static_cast<int16_t>(base + 20 + e),
                   static_cast<int16_t>(base + 30 + e)};
        d.damage.push_back(std::move(damage));
        auto coating = std::make_unique<CoatingEntry>();
        fill_material(coating->material, base + 40 + 10 * e);
        coating->amount = static_cast<int16_t>(base + 70 + e);
        d.coatings.push_back(std::move(coating));
    }
}

// Fills what the manufactured kinds have in common. The offsets leave room for the fields a kind
// sets itself: those stay below base + 40, the material starts at base + 100, the entries at base
// + 200 and the values at base + 300. The highest number is base + 313, so components filled with
// bases 1000 apart do not overlap.
template <class T>
void fill_made(T& d, int32_t base) {
    fill_material(d.material, base + 100);
    fill_entries(d, base + 200);
    d.values = {base + 301, base + 302, base + 303};
    d.made = {0.25f + static_cast<float>(base), base + 311, base + 312, static_cast<int16_t>(2),
              static_cast<int16_t>(base + 313)};
}

// The sums are cut to a byte, so large bases wrap: hollow(1015) gives 248, 249, 250 and then 251,
// 252, 253. Six consecutive numbers stay different after the wrap, so a swapped pair still shows.
HollowBytes hollow(int32_t base) {
    HollowBytes h;
    for (int i = 0; i < 3; ++i) {
        h.first[i] = static_cast<uint8_t>(base + 1 + i);
        h.second[i] = static_cast<uint8_t>(base + 4 + i);
    }
    return h;
}

// Every scalar of a record, in field order; equal lists mean a faithful copy, and since the
// values all differ a swapped pair of fields shows.
std::vector<double> scalars(const MaterialRef& r) {
    // The embedded material is not part of the list. The copy test covers it by address through
    // owned_blocks() and by one name read from the copy.
    return {double(r.kind), double(r.index), double(r.species), double(r.caste), double(r.state), double(r.form)};
}
std::vector<double> scalars(const HollowBytes& h) {
    return {double(h.first[0]), double(h.first[1]), double(h.first[2]), double(h.second[0]), double(h.second[1]),
            double(h.second[2])};
}
std::vector<double> scalars(const MadeTail& m) {
    return {m.mass_factor, double(m.temperature), double(m.temperature_remainder), double(m.construction),
            double(m.craftsmanship)};
}
void append(std::vector<double>& to, const std::vector<double>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Entries are written one after another without a count. A missing or extra entry still shows,
// because the list as a whole gets another length.
template <class T>
void append_entries(std::vector<double>& out, const T& d) {
    for (const auto& e : d.damage) append(out, {double(e->kind), double(e->form), double(e->amount), double(e->sides)});
    for (const auto& c : d.coatings) {
        append(out, scalars(c->material));
        out.push_back(c->amount);
    }
}
template <class T>
void append_made(std::vector<double>& out, const T& d) {
    append(out, scalars(d.material));
    append_entries(out, d);
    for (int32_t v : d.values) out.push_back(v);
    append(out, scalars(d.made));
}

std::vector<double> scalars(const ComponentData& data) {
    std::vector<double> out;
    // Each alternative writes its own fields first and then the shared ones. An alternative
    // without a branch would add nothing and so compare equal whatever it held; a new component
    // kind needs a branch here and one in fill_component().
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, SimpleData>) {
                append(out, {double(d.shape), double(d.size1), double(d.size2), double(d.size3)});
                append(out, scalars(d.hollow));
                append(out, {double(d.edge), double(d.taper)});
                append_made(out, d);
            } else if constexpr (std::is_same_v<T, SimpleBladeData>) {
                append(out, {double(d.form), double(d.length), double(d.width), double(d.thickness), double(d.curvature),
                             double(d.edge1), double(d.edge2)});
                append(out, scalars(d.hollow));
                append_made(out, d);
            } else if constexpr (std::is_same_v<T, AdvancedBladeData>) {
                append(out, {double(d.top_curvature), double(d.bottom_curvature), double(d.outer_curvature),
                             double(d.top_edge), double(d.bottom_edge), double(d.outer_edge), double(d.thickness),
                             double(d.base_length), double(d.reach), double(d.outer_length)});
                append(out, scalars(d.hollow));
                append_made(out, d);
            } else if constexpr (std::is_same_v<T, FastenerData>) {
                append(out, {double(d.width), double(d.height), double(d.thickness), double(d.hollow), double(d.edge)});
                append_made(out, d);
            } else if constexpr (std::is_same_v<T, SimpleCreatureRepData>) {
                append(out, {double(d.species), double(d.caste), double(d.part), double(d.adjunct)});
                append_made(out, d);
            } else if constexpr (std::is_same_v<T, AdvancedCreatureRepData>) {
                // This kind contributes only the fields it shares with the other manufactured
                // ones.
                append_made(out, d);
            } else if constexpr (std::is_same_v<T, TissueChunkData>) {
                append(out, {double(d.species), double(d.caste), double(d.source_serial), double(d.part),
                             double(d.adjunct), double(d.layer), double(d.blood), double(d.blood_remainder), d.size,
                             double(d.tissue.gone), double(d.tissue.temperature), double(d.tissue.heat_store)});
                // Chunks and clumps have no manufactured tail: append_entries() is called
                // directly, where the other kinds go through append_made().
                for (const auto& g : d.tissue.growths) append(out, {double(g->amount), double(g->temperature)});
                append_entries(out, d);
            } else if constexpr (std::is_same_v<T, GrowthClumpData>) {
                append(out, {double(d.species), double(d.caste), double(d.source_serial), double(d.part),
                             double(d.adjunct), double(d.layer), double(d.growth), double(d.blood),
                             double(d.blood_remainder), double(d.growth_state.amount),
                             double(d.growth_state.temperature), double(d.growth_state.heat_store)});
                append_entries(out, d);
            } else if constexpr (std::is_same_v<T, ItemBodyData>) {
                // -1 stands for a component without a body, so a copy that lost its body differs
                // from the source. The grasp set is left out on purpose of the comparison: a copy
                // must have another one, which owned_blocks() checks.
                append(out, {double(d.form), d.body ? double(d.body->serial) : -1.0});
            }
        },
        data);
    return out;
}

// Puts the join and link fields in front of the data's own scalars, so one vector comparison
// covers the whole component apart from names and owned addresses.
std::vector<double> component_scalars(const ItemComponent& c) {
    std::vector<double> out = {double(c.kind), double(c.gone), double(c.parent), double(c.connection_type),
                               double(c.connection_place), double(c.knot_allowance1), double(c.connection_type2),
                               double(c.connection_place2), double(c.knot_allowance2), double(c.connection_flags),
                               double(c.link_a), double(c.link_b), double(c.name_index)};
    append(out, scalars(c.data));
    return out;
}

// A component of the kind, every field set from base.
void fill_component(ItemComponent& c, int16_t kind, int32_t base) {
    c.kind = kind;
    // The component is marked gone, so the comparison also shows whether a copy keeps this mark,
    // while the item's own flags are expected to be reset.
    c.gone = 1;
    c.parent = static_cast<int16_t>(base + 1);
    c.connection_type = static_cast<int16_t>(base + 2);
    c.connection_place = static_cast<int16_t>(base + 3);
    c.knot_allowance1 = static_cast<int16_t>(base + 4);
    c.connection_type2 = static_cast<int16_t>(base + 5);
    c.connection_place2 = static_cast<int16_t>(base + 6);
    c.knot_allowance2 = static_cast<int16_t>(base + 7);
    c.connection_flags = static_cast<int16_t>(base + 8);
    c.link_a = base + 9;
    c.link_b = base + 10;
    c.name_index = static_cast<int16_t>(base + 11);
    // The data must be made before the visit below: it decides which alternative the variant
    // holds, and so which branch fills it.
    c.data = make_component_data(kind);
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, SimpleData>) {
                d.shape = SIMPLE_CHAIN;
                d.size1 = base + 12, d.size2 = base + 13, d.size3 = base + 14;
                d.hollow = hollow(base + 15);
                d.edge = static_cast<int16_t>(base + 22), d.taper = static_cast<int16_t>(base + 23);
                fill_made(d, base);
            } else if constexpr (std::is_same_v<T, SimpleBladeData>) {
                d.form = 1;
                d.length = base + 12, d.width = base + 13, d.thickness = base + 14;
                d.curvature = static_cast<int16_t>(base + 15);
                d.edge1 = static_cast<int16_t>(base + 16), d.edge2 = static_cast<int16_t>(base + 17);
                d.hollow = hollow(base + 18);
                fill_made(d, base);
            } else if constexpr (std::is_same_v<T, AdvancedBladeData>) {
                // Going through pointers gives the ten fields base + 12 to base + 21 in one loop.
                // The order here matches the order in scalars() only for ease of reading; what
                // counts is that every field gets a different number.
                int16_t* fields[] = {&d.top_curvature, &d.bottom_curvature, &d.outer_curvature, &d.top_edge,
                                     &d.bottom_edge,   &d.outer_edge,       &d.thickness,       &d.base_length,
                                     &d.reach,         &d.outer_length};
                for (int f = 0; f < 10; ++f) *fields[f] = static_cast<int16_t>(base + 12 + f);
                d.hollow = hollow(base + 30);
                fill_made(d, base);
            } else if constexpr (std::is_same_v<T, FastenerData>) {
                d.width = base + 12, d.height = base + 13, d.thickness = base + 14;
                d.hollow = static_cast<uint8_t>(base + 15), d.edge = static_cast<int16_t>(base + 16);
                fill_made(d, base);
            } else if constexpr (std::is_same_v<T, SimpleCreatureRepData>) {
                d.species = base + 12, d.caste = base + 13;
                d.part = static_cast<int16_t>(base + 14), d.adjunct = static_cast<int16_t>(base + 15);
                fill_made(d, base);
            } else if constexpr (std::is_same_v<T, AdvancedCreatureRepData>) {
                fill_made(d, base);
            } else if constexpr (std::is_same_v<T, TissueChunkData>) {
                d.species = base + 12, d.caste = base + 13, d.source_serial = base + 14;
                d.part = base + 15, d.adjunct = base + 16, d.layer = base + 17;
                d.blood = base + 18, d.blood_remainder = base + 19, d.size = base + 0.5;
                d.tissue.gone = 1, d.tissue.temperature = base + 20, d.tissue.heat_store = base + 21;
                // Two growths with amounts base + 22 and 23 and temperatures base + 24 and 25, so
                // a copy that repeats the first or swaps the two is noticed.
                for (int g = 0; g < 2; ++g) {
                    auto growth = std::make_unique<GrowthState>();
                    growth->amount = static_cast<int16_t>(base + 22 + g);
                    growth->temperature = base + 24 + g;
                    d.tissue.growths.push_back(std::move(growth));
                }
                // Same offset as in fill_made(), so the entries lie at the same distance from the
                // base for every kind that has them.
                fill_entries(d, base + 200);
            } else if constexpr (std::is_same_v<T, GrowthClumpData>) {
                d.species = base + 12, d.caste = base + 13, d.source_serial = base + 14;
                d.part = base + 15, d.adjunct = base + 16, d.layer = base + 17, d.growth = base + 18;
                d.blood = base + 19, d.blood_remainder = base + 20;
                d.growth_state = {static_cast<int16_t>(base + 21), 0, base + 22, base + 23};
                fill_entries(d, base + 200);
            } else if constexpr (std::is_same_v<T, ItemBodyData>) {
                d.form = BODY_ITEM_SEVERED_PIECE;
                d.body = std::make_unique<CreatureBody>();
                d.body->serial = base + 12;
                // The new set is also entered in grasp_sets, which is why the tests can count the
                // corpses' sets there.
                d.grasps = new_grasp_set();
            }
        },
        c.data);
}

// Every owned heap block of a component's data: none may be shared between copy and source.
std::vector<const void*> owned_blocks(const ItemComponent& c) {
    // The lookups give null for a kind that has no such part, and that part is then skipped. The
    // blocks themselves must not be null: two null addresses would compare equal and be reported
    // as shared, so the fill functions set every one of them.
    std::vector<const void*> out;
    if (const MaterialRef* m = component_data_material(c.data)) out.push_back(m->embedded.get());
    if (const DamageList* d = component_data_damage(c.data))
        for (const auto& e : *d) out.push_back(e.get());
    if (const CoatingList* list = component_data_coatings(c.data))
        for (const auto& e : *list) out.push_back(e.get()), out.push_back(e->material.embedded.get());
    if (const auto* t = c.as<TissueChunkData>())
        for (const auto& g : t->tissue.growths) out.push_back(g.get());
    // The body component only points at its grasp set, but the address is listed with the rest
    // because a copy must not go on using its source's set.
    if (const auto* b = c.as<ItemBodyData>()) out.push_back(b->grasps), out.push_back(b->body.get());
    return out;
}

// Fixture for tests that work on the global lists world_items and grasp_sets. The helpers build
// plain items, corpses and grasps; the pointers they return are not owned by the caller and hold
// only until the item or grasp is removed.
class ItemRecords : public ::testing::Test {
protected:
    // Cleared on both sides of a test, since the lists are global and would otherwise carry items
    // from one test into the next.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Takes the last item again and again instead of walking the list, because removing a corpse
    // also removes what it holds and the length can drop by more than one. The items go before the
    // sets, as a corpse still points at its set while it lets go.
    static void clear() {
        while (!world_items.empty()) remove_item(world_items.back().get(), true, static_cast<int32_t>(world_items.size()) - 1);
        grasp_sets.clear();
    }

    // The item gets one default component, which hold() refers to as component 0. The world owns
    // the record; the returned pointer stays good until the item is removed.
    static ItemInstance* add(int32_t id, int32_t flags = 0) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        item->flags = flags;
        item->components.resize(1);
        return add_item_to_world(std::move(item));
    }

    // A corpse of two parts (models 3 and 8) with its own grasp set.
    static ItemInstance* add_corpse(int32_t id, int32_t flags = 0) {
        // add() has already made the single component; it is turned into a body here rather than a
        // second one being added.
        ItemInstance* corpse = add(id, flags);
        ItemComponent& c = corpse->components[0];
        c.kind = COMPONENT_BODY;
        c.data = ItemBodyData{};
        ItemBodyData& data = std::get<ItemBodyData>(c.data);
        data.body = std::make_unique<CreatureBody>();
        // The serial depends on the id, so a copied body can be recognised: corpse 1 has serial
        // 701.
        data.body->serial = 700 + id;
        // hold() names a part by its index, 0 or 1, and not by these model numbers.
        for (int16_t model : {3, 8}) {
            auto part = std::make_unique<BodyPart>();
            part->state.model_part = model;
            data.body->parts.parts.push_back(std::move(part));
        }
        data.grasps = new_grasp_set();
        return corpse;
    }

    // A grasp of the body's part holding the items; a tied grasp enters them in the part's list.
    static Grasp* hold(GraspSet& set, CreatureBody* body, int16_t part, std::vector<ItemInstance*> items,
                       int16_t mode = GRASP_HELD) {
        // The holder is named by part index only and the body is passed separately; it may be
        // null, as for a holder whose body plays no role. One grasp can hold several items, and
        // removing one of them later drops the whole grasp.
        auto g = std::make_unique<Grasp>();
        g->mode = mode;
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_CREATURE;
        holder->part = part;
        g->grasping.push_back(std::move(holder));
        for (ItemInstance* item : items) {
            auto held = std::make_unique<ThingRef>();
            held->kind = THING_ITEM;
            held->item = item;
            held->components[0] = 0;
            g->held.push_back(std::move(held));
        }
        // The set takes over the grasp, so only the returned pointer may be used from here on, and
        // only as long as the grasp stays in the set.
        return attach_grasp(set, body, std::move(g), false);
    }

    // Gives the ids in list order, so a comparison checks which items are left and also that their
    // order was kept.
    static std::vector<int32_t> ids() {
        std::vector<int32_t> out;
        for (const auto& item : world_items) out.push_back(item->id);
        return out;
    }
};

// ---- Copies -------------------------------------------------------------------------------------

TEST_F(ItemRecords, CopiesOfEveryKindAreFaithfulAndOutliveTheirSource) {
    // The source is kept out of the world and owned by the test, so that it can be destroyed while
    // the copy is still being examined.
    auto src = std::make_unique<ItemInstance>();
    src->name = std::string("Heirloom");
    src->class_index = 4;
    src->id = 17;
    src->serial = 23;
    src->save_index = 31;
    // The flag, the model and the placement are set so that their absence in the copy means
    // something: the copy is expected to start with no flags, no model and no placements.
    src->flags = ITEM_ALL_GONE;
    src->model = std::make_unique<ItemModel>();
    src->placements[6] = std::make_unique<ItemPlacement>();
    const int16_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
    src->components.resize(std::size(kinds));
    // Component k gets base 1000 * (k + 1): kind 0 starts at 1000 and kind 12, the eleventh in the
    // list, at 11000. Every number still fits in 16 bits, the highest being 11313.
    for (size_t k = 0; k < std::size(kinds); ++k) fill_component(src->components[k], kinds[k], 1000 * static_cast<int32_t>(k + 1));

    // Recorded as plain numbers before the copy is made, because the same list is needed again
    // once the source no longer exists.
    std::vector<std::vector<double>> expected;
    for (const ItemComponent& c : src->components) expected.push_back(component_scalars(c));
    ItemInstance dst;
    copy_item(dst, *src);

    EXPECT_EQ(dst.name, std::optional<std::string>("Heirloom"));
    EXPECT_EQ(dst.class_index, 4);
    EXPECT_EQ(dst.id, 17);
    EXPECT_EQ(dst.serial, 23);
    // A copy that kept ITEM_ALL_GONE would be taken away by the next remove_flagged_items().
    EXPECT_EQ(dst.flags, 0);
    EXPECT_EQ(dst.model, nullptr);
    for (const auto& placement : dst.placements) EXPECT_EQ(placement, nullptr);
    EXPECT_TRUE(dst.back_refs.empty());
    ASSERT_EQ(dst.components.size(), src->components.size());
    for (size_t k = 0; k < dst.components.size(); ++k) {
        EXPECT_EQ(dst.components[k].data.index(), src->components[k].data.index()) << "kind " << kinds[k];
        EXPECT_EQ(component_scalars(dst.components[k]), expected[k]) << "kind " << kinds[k];
        // Every block of the copy is compared with every block of the source, so a block shared in
        // another position is found too.
        for (const void* copied : owned_blocks(dst.components[k]))
            for (const void* original : owned_blocks(src->components[k]))
                EXPECT_NE(copied, original) << "kind " << kinds[k] << " shares a block with its source";
    }
    EXPECT_EQ(grasp_sets.size(), 2u);  // the source's and the copy's

    // The source goes first; the copy must still hold everything of its own.
    free_item_contents(*src, true, true);
    // From here on the comparison reads only the copy; anything it had borrowed from the source
    // would be gone.
    src.reset();
    for (size_t k = 0; k < dst.components.size(); ++k)
        EXPECT_EQ(component_scalars(dst.components[k]), expected[k]) << "kind " << kinds[k];
    // Names are not among the scalars, so one is checked here. Component 0 has base 1000, its
    // entries start at 1200, and the second coating's material at 1200 + 40 + 10 = 1250.
    EXPECT_EQ(std::get<SimpleData>(dst.components[0].data).coatings[1]->material.embedded->name,
              std::optional<std::string>("metal 1250"));
    EXPECT_EQ(grasp_sets.size(), 1u);
    free_item_contents(dst, true, true);
    EXPECT_TRUE(grasp_sets.empty());
    EXPECT_TRUE(dst.components.empty());
}

TEST_F(ItemRecords, ACorpseCopyTakesOverEveryGraspInOrderOnItsOwnBody) {
    // The source gets four grasps: the cloak tied to part 0, knife and ring held by part 1, the
    // ring alone by part 1, and the knife held by the corpse as an item. The copy must end up with
    // them in just this order.
    ItemInstance* corpse = add_corpse(1);
    ItemInstance* ring = add(2);
    ItemInstance* knife = add(3);
    ItemInstance* cloak = add(4);
    ItemBodyData& source = std::get<ItemBodyData>(corpse->components[0].data);
    hold(*source.grasps, source.body.get(), 0, {cloak}, GRASP_TIED);
    hold(*source.grasps, source.body.get(), 1, {knife, ring});
    hold(*source.grasps, source.body.get(), 1, {ring});
    // Only the tied grasp is entered on the part, so the check after the copy that this list is
    // empty starts from a list that was not.
    ASSERT_EQ(source.body->parts.parts[0]->state.attachments.size(), 1u);
    // A grasp held by a part of this very corpse: the copy's grasp must name the copy.
    {
        auto g = std::make_unique<Grasp>();
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_ITEM;
        holder->item = corpse;
        holder->components[0] = 0;
        holder->components[2] = 1;
        g->grasping.push_back(std::move(holder));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = knife;
        g->held.push_back(std::move(held));
        attach_grasp(*source.grasps, source.body.get(), std::move(g), false);
    }

    // The copy is made in the record that later enters the world. Moving the pointer does not move
    // the record, so a grasp that was made to name the copy still names it afterwards.
    auto owned = std::make_unique<ItemInstance>();
    copy_item(*owned, *corpse);
    // The copy comes with its source's id, so it needs one of its own before both are in the
    // world.
    owned->id = 9;
    ItemInstance* copy = add_item_to_world(std::move(owned));
    ItemBodyData& copied = std::get<ItemBodyData>(copy->components[0].data);

    ASSERT_NE(copied.body, nullptr);
    EXPECT_NE(copied.body.get(), source.body.get());
    EXPECT_EQ(copied.body->serial, 701);
    ASSERT_NE(copied.grasps, nullptr);
    EXPECT_NE(copied.grasps, source.grasps);
    // The grasps are moved, not doubled: the source keeps its set, but the set and the ties on its
    // parts are empty.
    EXPECT_TRUE(source.grasps->grasps.empty());
    EXPECT_TRUE(source.body->parts.parts[0]->state.attachments.empty());
    ASSERT_EQ(copied.grasps->grasps.size(), 4u);
    const std::vector<std::vector<ItemInstance*>> held_in_order = {{cloak}, {knife, ring}, {ring}, {knife}};
    for (size_t g = 0; g < 4; ++g) {
        const Grasp& grasp = *copied.grasps->grasps[g];
        ASSERT_EQ(grasp.held.size(), held_in_order[g].size());
        for (size_t h = 0; h < grasp.held.size(); ++h) EXPECT_EQ(grasp.held[h]->item, held_in_order[g][h]);
    }
    EXPECT_EQ(copied.grasps->grasps[0]->mode, GRASP_TIED);
    const TieList& ties = copied.body->parts.parts[0]->state.attachments;
    ASSERT_EQ(ties.size(), 1u);
    // The tie names its item by id, here the cloak's.
    EXPECT_EQ(ties[0]->item_id, 4);
    // Each held item names only the copy's grasps: two for the ring, one each for the others.
    for (ItemInstance* item : {ring, knife, cloak})
        for (const auto& ref : item->back_refs) EXPECT_EQ(ref->owner, copied.grasps);
    EXPECT_EQ(ring->back_refs.size(), 2u);
    // The knife is in the grasp it shares with the ring and in the one held by the corpse itself,
    // so it has two references as well.
    EXPECT_EQ(knife->back_refs.size(), 2u);
    EXPECT_EQ(copied.grasps->grasps[3]->grasping[0]->item, copy);
    EXPECT_EQ(copied.grasps->grasps[1]->grasping[0]->kind, THING_CREATURE);

    // The source corpse now holds nothing, so its removal leaves the held items be.
    remove_item(corpse, true, -1);
    // Had the source still held anything, its removal would have taken those items with it. The
    // ids also show that the rest of the list closed up in order.
    EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 4, 9}));
    EXPECT_EQ(grasp_sets.size(), 1u);
}

// ---- Removal ------------------------------------------------------------------------------------

TEST_F(ItemRecords, RemovingAHeldItemDropsExactlyItsGraspAndBackReference) {
    // The shield is in two grasps, one shared with the sword and one alone. Removing the sword
    // must end the shared grasp and only that one, leaving the shield a single back reference.
    ItemInstance* sword = add(1);
    ItemInstance* shield = add(2);
    ItemInstance* torch = add(3);
    GraspSet set;
    CreatureBody body;
    body.parts.parts.push_back(std::make_unique<BodyPart>());
    Grasp* both = hold(set, &body, 0, {sword, shield});
    Grasp* alone = hold(set, &body, 0, {torch});
    Grasp* again = hold(set, &body, 0, {shield});
    (void)both;

    remove_item(sword, true, -1);
    ASSERT_EQ(set.grasps.size(), 2u);
    EXPECT_EQ(set.grasps[0].get(), alone);
    EXPECT_EQ(set.grasps[1].get(), again);
    EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3}));
    ASSERT_EQ(shield->back_refs.size(), 1u);
    EXPECT_EQ(shield->back_refs[0]->second, again);
    ASSERT_EQ(torch->back_refs.size(), 1u);
    EXPECT_EQ(torch->back_refs[0]->second, alone);
    // The set is local, while shield and torch stay in the world until TearDown with back
    // references to it. They have to let go before it disappears.
    clear_grasps(set, false, true);
}

TEST_F(ItemRecords, RemovingACorpseRemovesWhatItsBodyHeldAfterLettingGo) {
    // The bystander is never held by the corpse. It shares a grasp with the axe, so it must lose
    // that grasp but stay in the world.
    ItemInstance* corpse = add_corpse(1);
    ItemInstance* belt = add(2);
    ItemInstance* bystander = add(3);
    ItemInstance* axe = add(4);
    ItemBodyData& data = std::get<ItemBodyData>(corpse->components[0].data);
    hold(*data.grasps, data.body.get(), 0, {belt}, GRASP_TIED);
    hold(*data.grasps, data.body.get(), 1, {axe});
    // Someone else holds the axe too: that grasp goes with the axe, the holder's set stays.
    GraspSet other;
    // This set is the test's own and not listed in grasp_sets, so the check that grasp_sets is
    // empty speaks only of the corpse's set.
    hold(other, nullptr, 0, {axe, bystander});

    remove_item(corpse, true, -1);
    EXPECT_EQ(ids(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(grasp_sets.empty());
    EXPECT_TRUE(other.grasps.empty());
    EXPECT_TRUE(bystander->back_refs.empty());
}

TEST_F(ItemRecords, TheRemovalPassSurvivesACorpseInTheLastSlotTakingLowerItems) {
    struct Case {
        const char* what;
        std::vector<int32_t> flagged;  // ids flagged besides the corpse
        std::vector<int32_t> survivors;
    };
    // The corpse always holds items 2 and 4, so the survivors are those of 1, 3 and 5 that are not
    // flagged. With 1 flagged, for example, 3 and 5 remain.
    const Case cases[] = {
        {"only the corpse", {}, {1, 3, 5}},
        {"one below the held items", {1}, {3, 5}},
        {"one between them", {3}, {1, 5}},
        {"every other item", {1, 3, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so each has to empty the world itself before it adds its
        // items.
        clear();
        for (int32_t id = 1; id <= 5; ++id) add(id);
        for (int32_t id : c.flagged) find_item_by_id(id)->flags |= ITEM_ALL_GONE;
        // The corpse is added last and so lies in slot 5, above both items it holds, in slots 1
        // and 3.
        ItemInstance* corpse = add_corpse(6, ITEM_ALL_GONE);
        ItemBodyData& data = std::get<ItemBodyData>(corpse->components[0].data);
        hold(*data.grasps, data.body.get(), 0, {find_item_by_id(2)});
        hold(*data.grasps, data.body.get(), 1, {find_item_by_id(4)});

        // Removing the corpse takes three records at once and cuts the list from six to three. The
        // next slot down, 4, is then past the end, and item 5 has moved from slot 4 to slot 2.
        remove_flagged_items();
        EXPECT_EQ(ids(), c.survivors);
        for (size_t i = 0; i < c.survivors.size(); ++i) {
            // Starts at a position no case can reach, so a lookup that finds the item without
            // reporting its place fails the comparison below.
            size_t index = 99;
            ASSERT_NE(find_item_by_id(c.survivors[i], &index), nullptr);
            EXPECT_EQ(index, i);
        }
        EXPECT_TRUE(grasp_sets.empty());
    }
}

// ---- Freeing ------------------------------------------------------------------------------------

TEST_F(ItemRecords, FreeingWithoutReleaseLeavesTheHeldItemsAndTheirUsersAlone) {
    ItemInstance* corpse = add_corpse(1);
    ItemInstance* ring = add(2);
    ItemBodyData& data = std::get<ItemBodyData>(corpse->components[0].data);
    hold(*data.grasps, data.body.get(), 0, {ring}, GRASP_TIED);
    // Copied by value, since the comparison comes after the corpse's grasps are freed. The
    // pointers are then only compared, never followed.
    const BackRef before = *ring->back_refs.at(0);

    // The world teardown's way: nothing is undone, every record goes.
    free_item_contents(*corpse, false, false);
    EXPECT_TRUE(grasp_sets.empty());
    EXPECT_TRUE(corpse->components.empty());
    // Only the contents are freed: the corpse's record itself stays in the world, now without
    // components.
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(ring->back_refs.size(), 1u);
    EXPECT_EQ(ring->back_refs[0]->kind, before.kind);
    EXPECT_EQ(ring->back_refs[0]->owner, before.owner);
    EXPECT_EQ(ring->back_refs[0]->second, before.second);
    EXPECT_EQ(ring->back_refs[0]->record, before.record);
    // TearDown removes the ring with release, which must not come upon references to a grasp that
    // no longer exists.
    ring->back_refs.clear();  // they name a freed grasp now, as at teardown
}

TEST_F(ItemRecords, AnItemWithoutComponentsFreesOnlyItsModelPlacementsAndName) {
    // A local item with every placement slot filled and no components, to show that the freeing
    // does not rely on there being a first component.
    ItemInstance item;
    item.name = std::string("Nothing");
    item.model = std::make_unique<ItemModel>();
    for (auto& placement : item.placements) placement = std::make_unique<ItemPlacement>();
    EXPECT_FALSE(has_flagged_component(item));
    free_item_contents(item, true, true);
    EXPECT_FALSE(item.name.has_value());
    EXPECT_EQ(item.model, nullptr);
    for (const auto& placement : item.placements) EXPECT_EQ(placement, nullptr);
    EXPECT_TRUE(item.components.empty());
}

// Works on a local item and needs no world, hence no fixture. The flag for meeting hollows alone
// does not count; one component with a second join is enough, even if it is the last.
TEST(ItemFilters, OnlyASecondJoinFlagsAComponent) {
    ItemInstance item;
    item.components.resize(3);
    item.components[1].connection_flags = CONNECTION_HOLLOWS_MEET;
    EXPECT_FALSE(has_flagged_component(item));
    item.components[2].connection_flags = CONNECTION_HAS_SECOND;
    EXPECT_TRUE(has_flagged_component(item));
    EXPECT_TRUE(is_not_equal(3, 4));
    EXPECT_FALSE(is_not_equal(-2, -2));
}

// The expected texts are exact, odd spellings included: correcting a name in the tables breaks the
// match. Each name is looked up through its constant, so a table entry moved out of line with its
// constant shows as well.
TEST(ItemCodeNames, ShapesKindsJoinsAndConstructionsKeepTheirEditorSpelling) {
    EXPECT_STREQ(simple_shape_editor_names[SIMPLE_CRYSTAL_DENDRITE], "Crystral, Dendrite");
    EXPECT_STREQ(simple_shape_editor_names[SIMPLE_CHAIN], "Chain");
    EXPECT_STREQ(component_kind_editor_names[COMPONENT_ADVANCED_CREATURE_REP], "Advanced creature Rep.");
    EXPECT_STREQ(connection_type_names[CONNECTION_TIED_BOTH_KNOTTED], "Tied (Both Knotted)");
    EXPECT_STREQ(construction_mode_names[CONSTRUCTION_CHAIN_LINKS], "Chain Links");
}

}  // namespace
