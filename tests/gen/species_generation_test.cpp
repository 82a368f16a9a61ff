// Species generation as a whole: the pinned castes of three seeds of the fixture motif, repeat
// generation, caste systems and names, invalid tables, size normalisation, class registration.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "defs/species_generation.h"
#include "gen/body_plan_features.h"
#include "gen/species_generation.h"
#include "gen/species_generation_fixture.h"

using namespace gen_fixture;

namespace {

// What a seed of the fixture motif makes: the hash of every stored field and ranked feature of
// its castes, and a few readable values that show where a difference starts.
struct GoldenSeed {
    int32_t seed;
    uint64_t hash;
    uint8_t caste_system;
    // For seed 7 the 17 parts are a thorax and three tail segments, a head and two horns, two
    // arms, four legs and four feet. Seed 5 has one horn but two-part arms, giving 18; seed 9 has
    // a second head with two horns, giving 20.
    size_t parts;
    std::string named_parts;  // the names of parts 4 to 7 (after the thorax and tail), by "|"
    double size;              // caste 0's total size
    size_t colour_slots;
};

// Three seeds that between them make each caste system, both kinds of arm and the added head.
const GoldenSeed GOLDEN[] = {
    {5, 0x6c6d696da0942990ull, CASTE_SYSTEM_GENDER, 18, "Head|Horn|Right Upper Arm|Right Lower Arm", 20007.999999999993,
     1},
    {7, 0xb86250204c27ca33ull, CASTE_SYSTEM_COMPLEX, 17, "Head|Upper Horn|Lower Horn|Right Arm", 11920.750000000002, 1},
    {9, 0xf7c3e61cac75774cull, CASTE_SYSTEM_NONE, 20, "Front Head|Upper Front Horn|Lower Front Horn|Right Arm",
     17109.250000000004, 1},
};

}  // namespace

TEST(SpeciesGenerationGolden, ThreeSeedsOfTheFixtureMotifMakeThePinnedCastes) {
    for (const GoldenSeed& golden : GOLDEN) {
        SCOPED_TRACE(golden.seed);
        // Declared inside the loop so that each seed starts from empty tables and its species is
        // again entry 0.
        GenerationTables tables;
        load_fixture_tables();
        // Clade -1 asks for a random motif, but the table holds only the fixture motif, so the
        // choice is fixed.
        const int32_t species = add_species(golden.seed, -1);
        ensure_species_generated(species);
        const CasteSet& set = *species_table[0]->castes;
        const BodyDefinition& body = *set.castes[0]->body;
        std::string named;
        // The second bound ends the loop early for a body with fewer than eight parts, so a
        // changed body shows up as a failed comparison and not as a read past the end.
        for (size_t i = 4; i < 8 && i < body.parts.size(); ++i) named += (i > 4 ? "|" : "") + *body.parts[i]->name;
        EXPECT_EQ(set.caste_system, golden.caste_system);
        EXPECT_EQ(body.parts.size(), golden.parts);
        EXPECT_EQ(named, golden.named_parts);
        // This allows a difference of a few units in the last place, while the hash below takes in
        // the stored bytes and has to match exactly.
        EXPECT_DOUBLE_EQ(body.size, golden.size);
        EXPECT_EQ(body.colour_variations.size(), golden.colour_slots);
        // The hash comes after the readable checks, so a failure report starts with the values
        // that hint at where the castes differ.
        EXPECT_EQ(fnv1a(caste_set_bytes(set)), golden.hash);
        // The row as it would be pinned now, for a deliberate change of the draws.
        if (HasFailure())
            printf("{%d, 0x%llxull, %d, %zu, \"%s\", %.17g, %zu},\n", golden.seed,
                   static_cast<unsigned long long>(fnv1a(caste_set_bytes(set))), set.caste_system, body.parts.size(),
                   named.c_str(), body.size, body.colour_variations.size());
    }
}

TEST(SpeciesGeneration, ReleasedAndGeneratedAgainGivesTheSameCastesAndKeepsTheGeneratorState) {
    GenerationTables tables;
    load_fixture_tables();
    const int32_t species = add_species(9, -1);
    // A recognisable value, set just before generating. Generation draws from the species' own
    // seed and has to put this value back when it is done.
    random_state = 0x1234567;
    ensure_species_generated(species);
    EXPECT_EQ(random_state, 0x1234567);
    const std::vector<uint8_t> first = caste_set_bytes(*species_table[0]->castes);
    // The count is kept so that the second generation can be shown to register as many members as
    // the first, with none left over from before the release.
    const size_t members = material_class_list[0]->members.size();
    EXPECT_GT(members, 0u);

    ensure_species_generated(species);  // already generated: nothing happens
    EXPECT_EQ(caste_set_bytes(*species_table[0]->castes), first);
    release_generated_species(species);
    EXPECT_EQ(species_table[0]->castes, nullptr);
    EXPECT_TRUE(material_class_list[0]->members.empty());
    ensure_species_generated(species);
    EXPECT_EQ(random_state, 0x1234567);
    // Equal bytes after a release show that the castes follow from the seed and the tables alone,
    // not from anything the first run left behind.
    EXPECT_EQ(caste_set_bytes(*species_table[0]->castes), first);
    EXPECT_EQ(material_class_list[0]->members.size(), members);
}

TEST(SpeciesGeneration, StoredCastesAreNeitherGeneratedNorReleased) {
    GenerationTables tables;
    load_fixture_tables();
    const int32_t without = add_species(3, -1);
    // add_species marks the entry as generated, so the type has to be changed before the call
    // under test. With this type the missing castes stay missing.
    species_table[0]->type = SPECIES_FULLY_SPECIFIED;
    ensure_species_generated(without);
    EXPECT_EQ(species_table[0]->castes, nullptr);

    const int32_t with = add_species(3, -1);
    species_table[1]->type = SPECIES_FULLY_SPECIFIED;
    species_table[1]->castes = std::make_unique<CasteSet>();
    // One empty caste is enough here: release must keep the set itself and its single entry.
    species_table[1]->castes->castes.push_back(std::make_unique<Caste>());
    release_generated_species(with);
    ASSERT_NE(species_table[1]->castes, nullptr);
    EXPECT_EQ(species_table[1]->castes->castes.size(), 1u);
    // Indices outside the table are left alone too.
    ensure_species_generated(-1);
    // The table has two entries at this point, so 2 is the first index past the end.
    ensure_species_generated(2);
    release_generated_species(7);
}

// The three lists run in parallel by caste index, and the length of names is also the number of
// castes the test expects.
struct CasteSystemCase {
    uint8_t system;
    std::vector<std::string> names;
    std::vector<std::string> plurals;
    std::vector<uint8_t> sexes;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter.
// The conversion to int matters because a uint8_t would be streamed as a character.
void PrintTo(const CasteSystemCase& c, std::ostream* os) { *os << "caste system " << int{c.system}; }

class CasteSystemTest : public testing::TestWithParam<CasteSystemCase> {};

TEST_P(CasteSystemTest, NamesTheCastesAndCopiesCasteZeroAlteredInSizeOnly) {
    const CasteSystemCase& c = GetParam();
    GenerationTables tables;
    load_fixture_tables();
    // A chance of 10000 for one system and 0 for the others takes the choice of caste system away
    // from the seed.
    for (int s = 0; s < MOTIF_CASTE_SYSTEM_COUNT; ++s)
        motif_list[0]->caste_systems[static_cast<size_t>(s)].chance = s == c.system ? 10000 : 0;
    ensure_species_generated(add_species(41, -1));
    const CasteSet& set = *species_table[0]->castes;
    EXPECT_EQ(set.caste_system, c.system);
    EXPECT_EQ(set.species_index, 0);
    ASSERT_EQ(set.castes.size(), c.names.size());
    const BodyDefinition& first = *set.castes[0]->body;
    EXPECT_NE(set.castes[0]->mental, nullptr);
    for (size_t i = 0; i < set.castes.size(); ++i) {
        SCOPED_TRACE(i);
        const Caste& caste = *set.castes[i];
        EXPECT_EQ(*caste.name, c.names[i]);
        EXPECT_EQ(*caste.adjective, c.names[i]);
        EXPECT_EQ(*caste.plural, c.plurals[i]);
        EXPECT_EQ(caste.pronoun, c.sexes[i]);
        EXPECT_EQ(caste.index, static_cast<int32_t>(i));
        ASSERT_NE(caste.body, nullptr);
        // Every size is caste 0's times one factor.
        const BodyDefinition& body = *caste.body;
        // An assertion that stops the test, because the loop below indexes both part lists with
        // one counter. Equal name lists also mean equal lengths.
        ASSERT_EQ(part_names(body), part_names(first));
        // The ratio of the total sizes gives the factor that was drawn, without the test having to
        // repeat the draw.
        const double factor = body.size / first.size;
        for (size_t p = 0; p < body.parts.size(); ++p)
            EXPECT_NEAR(body.parts[p]->component.size, first.parts[p]->component.size * factor, 1e-6);
        EXPECT_EQ(body.body_temperature, first.body_temperature);
        EXPECT_EQ(body.colour_variations.size(), first.colour_variations.size());
        // Caste 0 is the reference the others are measured against, with factor 1, so the checks
        // below do not apply to it.
        if (i == 0) continue;
        // The fixture alters castes 1 to 3, so each carries its size feature and nothing else.
        EXPECT_NE(factor, 1.0);
        EXPECT_EQ(body.features[0].type, FEATURE_CASTE_SIZE);
        // The feature holds the deviation from caste 0 in thousandths, cut off towards zero: a
        // factor of 1.0375 gives 37 and one of 0.9375 gives -62.
        EXPECT_EQ(body.features[0].value, static_cast<int32_t>(std::trunc((factor - 1) * 1000)));
        EXPECT_EQ(body.features[1].type, FEATURE_NONE);
        // Blood is a tenth of the size, taken from the altered size and not copied from caste 0.
        EXPECT_NEAR(body.blood_amount, body.size * 0.1, 1e-9);
    }
}

// One row for each caste system, with one, two and four castes, listed in the order in which the
// castes are numbered.
INSTANTIATE_TEST_SUITE_P(
    Systems, CasteSystemTest,
    testing::Values(CasteSystemCase{CASTE_SYSTEM_NONE, {"Being"}, {"Beings"}, {PRONOUN_IT}},
                    CasteSystemCase{
                        CASTE_SYSTEM_GENDER, {"Female", "Male"}, {"Females", "Males"}, {PRONOUN_SHE, PRONOUN_HE}},
                    CasteSystemCase{CASTE_SYSTEM_COMPLEX,
                                    {"Queen", "Soldier", "Worker", "Drone"},
                                    {"Queens", "Soldiers", "Workers", "Drones"},
                                    {PRONOUN_SHE, PRONOUN_SHE, PRONOUN_SHE, PRONOUN_HE}}));

TEST(SpeciesGeneration, ACasteSystemDrawThatNoChanceReachesGivesOneCaste) {
    GenerationTables tables;
    load_fixture_tables();
    // With all chances at 0 no system can be drawn, and the result falls back to a single caste.
    // Unlike the species with broken tables further down, it still gets a body.
    for (auto& system : motif_list[0]->caste_systems) system.chance = 0;
    ensure_species_generated(add_species(5, -1));
    const CasteSet& set = *species_table[0]->castes;
    EXPECT_EQ(set.caste_system, CASTE_SYSTEM_NONE);
    ASSERT_EQ(set.castes.size(), 1u);
    EXPECT_EQ(*set.castes[0]->name, "Being");
    EXPECT_NE(set.castes[0]->body, nullptr);
}

// A clade of the fixture motif and form with genders, as cladogram node 0.
static Clade& add_gender_clade() {
    // The node is number 0 only while the cladogram is empty. Motif and form keep the clade's
    // defaults, which callers may overwrite through the returned reference; it stays valid until
    // the clade is reset or the cladogram is cleared.
    auto node = std::make_unique<CladeNode>();
    node->kind = CLADE_NODE_CLADE;
    node->clade = std::make_unique<Clade>();
    node->clade->caste_system = CASTE_SYSTEM_GENDER;
    cladogram.push_back(std::move(node));
    return *cladogram.back()->clade;
}

TEST(SpeciesGeneration, ACasteWithoutAlterationKeepsCasteZerosSizesAndRanksItsSizeOnlyByTheCladeBonus) {
    for (int32_t bonus : {0, 37}) {
        SCOPED_TRACE(bonus);
        GenerationTables tables;
        load_fixture_tables();
        // Without alterations the male is a plain copy of caste 0, so any size feature it carries
        // can come only from the clade's record.
        for (auto& system : motif_list[0]->caste_systems) system.alterations.clear();
        Clade& clade = add_gender_clade();
        auto record = std::make_unique<CladeExtraRecord>();
        record->kind = FEATURE_KIND_CASTE;
        record->type = FEATURE_CASTE_SIZE;
        record->weight = bonus;
        clade.extra_records.push_back(std::move(record));
        ensure_species_generated(add_species(12, 0));
        const CasteSet& set = *species_table[0]->castes;
        ASSERT_EQ(set.castes.size(), 2u);
        const BodyDefinition& female = *set.castes[0]->body;
        const BodyDefinition& male = *set.castes[1]->body;
        // Compared exactly, with no tolerance: where nothing is altered the sizes must be the same
        // values, not merely close ones.
        EXPECT_EQ(male.size, female.size);
        for (size_t p = 0; p < male.parts.size(); ++p)
            EXPECT_EQ(male.parts[p]->component.size, female.parts[p]->component.size);
        // With a bonus of 0 the feature has no weight and the slot stays empty. With 37 it is
        // ranked at that weight, although its value is 0 because the size did not change.
        EXPECT_EQ(male.features[0].type, bonus ? FEATURE_CASTE_SIZE : FEATURE_NONE);
        EXPECT_EQ(male.features[0].weight, bonus);
        EXPECT_EQ(male.features[0].value, 0);
        EXPECT_EQ(male.features[1].type, FEATURE_NONE);
    }
}

TEST(SpeciesGeneration, ACladeChoosesMotifFormAndCastesAndItsSizeOverrideReplacesTheMotifsRanges) {
    GenerationTables tables;
    load_fixture_tables();
    Clade& clade = add_gender_clade();
    // This replaces the gender system set by the helper. The motif could draw any of the three
    // systems, so the clade has to be the one that decides.
    clade.caste_system = CASTE_SYSTEM_COMPLEX;
    CladeModifier size;
    // The payload is a variant, and initialising it for this kind makes it hold a
    // CladeSizeModifier. Otherwise the std::get on the next line would throw.
    init_clade_modifier(size, CLADE_MODIFIER_SIZE);
    // Equal lower and upper bounds leave nothing to chance: 9000 divided by 3.0 is 3000, far below
    // the 10000 that is the least the motif's own range can give.
    std::get<CladeSizeModifier>(size.payload) = CladeSizeModifier{9000, 9000, 3.0, 123, 123, 4, 4};
    clade.modifiers.push_back(std::make_unique<CladeModifier>(std::move(size)));
    ensure_species_generated(add_species(8, 0));
    const CasteSet& set = *species_table[0]->castes;
    EXPECT_EQ(set.caste_system, CASTE_SYSTEM_COMPLEX);
    const BodyDefinition& body = *set.castes[0]->body;
    EXPECT_NEAR(body.size, 3000.0, 1e-6);
    EXPECT_EQ(body.size_variability, 123);
    EXPECT_EQ(body.size_averages, 4);
    // A tenth of 3000, so the blood follows the overriding size as well.
    EXPECT_NEAR(body.blood_amount, 300.0, 1e-6);
}

struct InvalidCase {
    const char* what;
    std::function<void()> spoil;
    int32_t clade;
    // Two castes are expected where the gender system is still known, from an intact clade or from
    // the motif, and only the motif or form lookup after it fails. Where the clade or motif itself
    // cannot be found there is one caste.
    size_t castes;
};

void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.what; }

class InvalidSpeciesTest : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidSpeciesTest, GetsNamedCastesWithoutABody) {
    const InvalidCase& c = GetParam();
    GenerationTables tables;
    load_fixture_tables();
    for (int s = 0; s < MOTIF_CASTE_SYSTEM_COUNT; ++s)
        motif_list[0]->caste_systems[static_cast<size_t>(s)].chance = s == CASTE_SYSTEM_GENDER ? 10000 : 0;
    // The damage is done after the tables are loaded and before the species is generated, so each
    // row breaks one thing in otherwise complete tables.
    c.spoil();
    random_state = 99;
    ensure_species_generated(add_species(4, c.clade));
    // The generator state has to be put back on the failing paths too, not only after a complete
    // generation.
    EXPECT_EQ(random_state, 99);
    const CasteSet& set = *species_table[0]->castes;
    ASSERT_EQ(set.castes.size(), c.castes);
    for (const auto& caste : set.castes) {
        EXPECT_TRUE(caste->name.has_value());
        EXPECT_EQ(caste->body, nullptr);
        EXPECT_EQ(caste->mental, nullptr);
    }
    // Castes without bodies have no materials, so nothing may be entered in the class.
    EXPECT_TRUE(material_class_list[0]->members.empty());
}

// Clade -1 rows take the random motif path, the others look in the cladogram. Only -1 has that
// meaning: -2 counts as a bad node, even with a good motif in the table.
INSTANTIATE_TEST_SUITE_P(
    Tables, InvalidSpeciesTest,
    testing::Values(InvalidCase{"cladogram node past the end", [] {}, 3, 1},
                    InvalidCase{"negative cladogram node", [] {}, -2, 1},
                    InvalidCase{"clade with a missing motif", [] { add_gender_clade().motif = 4; }, 0, 2},
                    InvalidCase{"clade with a missing form", [] { add_gender_clade().form = -1; }, 0, 2},
                    InvalidCase{"clade node without its clade",
                                [] {
                                    // The helper's returned reference is dropped on purpose, since
                                    // the reset on the next line destroys the clade and leaves a
                                    // node of clade kind with nothing in it.
                                    add_gender_clade();
                                    cladogram[0]->clade.reset();
                                },
                                0, 1},
                    InvalidCase{"motif node with a missing motif",
                                [] {
                                    auto node = std::make_unique<CladeNode>();
                                    node->kind = CLADE_NODE_MOTIF;
                                    node->motif = 2;
                                    cladogram.push_back(std::move(node));
                                },
                                0, 1},
                    InvalidCase{"no motifs at all", [] { motif_list.clear(); }, -1, 1},
                    InvalidCase{"no allowed form", [] { motif_list[0]->allowed_forms.clear(); }, -1, 2},
                    InvalidCase{"allowed form past the end", [] { motif_list[0]->allowed_forms = {6}; }, -1, 2},
                    InvalidCase{"form without nodes", [] { form_list[0]->nodes.clear(); }, -1, 2}),
    [](const testing::TestParamInfo<InvalidCase>& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "no
        // motifs at all" becomes "no_motifs_at_all". The cast is needed because isalnum is
        // undefined for negative char values.
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct ZeroSizeCase {
    const char* what;
    std::function<void(Motif&)> spoil;
};

void PrintTo(const ZeroSizeCase& c, std::ostream* os) { *os << c.what; }

class ZeroSizeTest : public testing::TestWithParam<ZeroSizeCase> {};

TEST_P(ZeroSizeTest, LeavesNoNaNOrInfinityInAnySize) {
    GenerationTables tables;
    load_fixture_tables();
    GetParam().spoil(*motif_list[0]);
    ensure_species_generated(add_species(7, -1));
    for (const auto& caste : species_table[0]->castes->castes) {
        const BodyDefinition& body = *caste->body;
        // Floating-point division by zero raises no error: it gives infinity, or NaN for 0 / 0,
        // and both spread into later results. So the test looks at the total, the blood and the
        // size of each part, adjunct and growth.
        EXPECT_TRUE(std::isfinite(body.size));
        EXPECT_TRUE(std::isfinite(body.blood_amount));
        // The blood amount has a floor of 1, which holds even when a tenth of the size would be
        // less.
        EXPECT_GE(body.blood_amount, 1.0);
        for (const RankedFeature& f : body.features) EXPECT_GE(f.weight, 0);
        for (const auto& part : body.parts) {
            EXPECT_TRUE(std::isfinite(part->component.size)) << *part->name;
            for (const auto& adjunct : part->adjuncts) EXPECT_TRUE(std::isfinite(adjunct->component.size));
            for (const auto& layer : part->component.tissue_layers)
                for (const auto& growth : layer->growths) EXPECT_TRUE(std::isfinite(growth->size));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroSizeTest,
                         testing::Values(ZeroSizeCase{"every size 0",
                                                      [](Motif& m) {
                                                          // The motif's own range stays at 40000 to 90000, so
                                                          // a non-zero total has to be shared out among parts
                                                          // whose sizes add up to 0.
                                                          for (auto& set : m.component_sets)
                                                              for (auto& member : set->members)
                                                                  member->size_min = member->size_max = 0;
                                                          // Adjuncts made from templates take their size from
                                                          // here and not from a set member, so they need
                                                          // zeroing separately.
                                                          for (auto& t : m.adjunct_templates)
                                                              t->component.size = {0, 0};
                                                      }},
                                         ZeroSizeCase{"motif divisor 0", [](Motif& m) { m.size_divisor = 0; }},
                                         ZeroSizeCase{"member and adjunct divisors 0",
                                                      [](Motif& m) {
                                                          for (auto& set : m.component_sets)
                                                              for (auto& member : set->members)
                                                                  member->size_divisor = 0;
                                                          for (auto& t : m.adjunct_templates) t->component.divisor = 0;
                                                      }}),
                         [](const testing::TestParamInfo<ZeroSizeCase>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(SpeciesGeneration, RegisteringTwiceAddsNoClassMemberAndReleasingRemovesOnlyItsOwn) {
    GenerationTables tables;
    load_fixture_tables();
    // The flesh spec names only class 0, so this second class has to stay empty throughout.
    add_material_class("Unlisted");
    // A member of the class from a file, with its degree, before the species' own.
    auto listed = std::make_unique<MaterialClassMember>();
    // The index 3 tells this entry apart from the species' members, which have index 0, and it is
    // looked for again after the release.
    listed->index = 3;
    material_class_list[0]->members.push_back(std::move(listed));
    material_class_list[0]->byte_degrees = {17};
    for (int s = 0; s < MOTIF_CASTE_SYSTEM_COUNT; ++s)
        motif_list[0]->caste_systems[static_cast<size_t>(s)].chance = s == CASTE_SYSTEM_COMPLEX ? 10000 : 0;
    const int32_t other = add_species(2, -1);
    const int32_t species = add_species(6, -1);
    ensure_species_generated(other);
    ensure_species_generated(species);
    const MaterialClass& organic = *material_class_list[0];
    // One member per caste and species: kind 1, spec 0, any state.
    ASSERT_EQ(organic.members.size(), 1u + 4u + 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The offset of 5 skips the listed member and the four castes of the species generated
        // first.
        const MaterialClassMember& m = *organic.members[5 + i];
        EXPECT_EQ(m.kind, REF_SPECIES_MATERIAL);
        EXPECT_EQ(m.index, 0);
        EXPECT_EQ(m.species, species);
        EXPECT_EQ(m.caste, static_cast<int32_t>(i));
        // The comparison goes through uint8_t so that it holds whether the field is signed, with
        // -1, or unsigned, with 255.
        EXPECT_EQ(static_cast<uint8_t>(m.state), 255);
    }
    // Generation has already registered the species, so both of these calls find its members
    // present and must leave the count at nine.
    register_species_material_classes(species);
    register_species_material_classes(species);
    EXPECT_EQ(organic.members.size(), 9u);
    EXPECT_TRUE(material_class_list[1]->members.empty());

    // The four members removed lie between the listed one and those of the second species, so the
    // rest have to close up in order: 9 - 4 = 5.
    release_generated_species(other);
    ASSERT_EQ(organic.members.size(), 5u);
    EXPECT_EQ(organic.members[0]->index, 3);
    // The degree that came with the listed member is the only entry here, although four species
    // members remain in the class.
    EXPECT_EQ(organic.byte_degrees, std::vector<int8_t>{17});
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(organic.members[i]->species, species);
}

TEST(SpeciesGeneration, PhysicalAttributeSpecKeepsTheSmallestOfItsDrawsAndEachTripleInItsBounds) {
    RandomStateGuard guard;
    AttributeTemplate t;
    t.modifier = {500, 300, 3};
    for (size_t i = 0; i < 5; ++i) {
        const auto k = static_cast<int32_t>(i);
        // The mean can vary by 100 and the averages from 1 to 4, but the variability has equal
        // bounds. Its draw is still made, which is why a triple uses three draws and not two.
        t.low[i] = {100 + k, 10 + k, 1};
        t.high[i] = {200 + k, 10 + k, 4};
    }
    random_state = 4242;
    AttributeSpec spec;
    roll_physical_attribute_spec(spec, t);
    // Four draws for the modifier, one for its sign, three per triple.
    EXPECT_EQ(count_draws(4242, random_state), 4 + 1 + 15);
    // Going back to the same state replays the draws, so the expected modifier is worked out from
    // the very numbers the function used.
    random_state = 4242;
    // One more than the largest possible draw, 300, so the first draw replaces it.
    int32_t smallest = 301;
    for (int i = 0; i < 4; ++i) smallest = std::min(smallest, random_below(301));
    // The sign is drawn after the four deviations, and the replay must keep that order. With a
    // smallest draw of 12 the modifier is 512 or 488.
    const bool plus = random_below(2) == 1;
    EXPECT_EQ(spec.modifier, plus ? 500 + smallest : 500 - smallest);
    // The order must match the five entries of low and high. The variability check tells the
    // triples apart, since entry i has exactly 10 + i.
    const AttributeTriple* triples[] = {&spec.value, &spec.potential, &spec.difficulty, &spec.rust_speed,
                                        &spec.demote_speed};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_GE(triples[i]->mean, t.low[i].mean);
        EXPECT_LE(triples[i]->mean, t.high[i].mean);
        EXPECT_EQ(triples[i]->variability, t.low[i].variability);
        EXPECT_GE(triples[i]->averages, 1);
        EXPECT_LE(triples[i]->averages, 4);
    }
}
