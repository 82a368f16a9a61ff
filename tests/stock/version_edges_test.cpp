// The version range of the field, material class, reaction, ability and ritual kinds: exactly
// the minimum and the current version load, one outside gives "Version Conflict" with the
// kind's caption, and the list loader is left with an empty list.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "clean_tables.h"
#include "fixture_builder.h"
#include "stock/ability_file.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/reaction_file.h"
#include "stock/ritual_file.h"

namespace {

// One row per file kind, with its global list reached through the three functions, so that a
// single test body can drive kinds whose record types differ.
struct KindCase {
    const char* extension;
    // The number of name lists after the records. It must match what the kind's reader expects, or
    // a file with a good version would be refused for its length.
    int list_count;
    const char* caption;
    std::function<bool(const std::string&)> load;
    std::function<size_t()> size;
    std::function<void()> add_record;
};

// Finds the row by comparing the text of the extension. The table is static, so the returned
// reference stays valid after the call.
const KindCase& kind_case(const std::string& extension) {
    static const KindCase cases[] = {
        {".fld", 4, "Fields", [](const std::string& n) { return load_field_file(n, true); },
         [] { return user_fields.size(); }, [] { user_fields.push_back(std::make_unique<FieldDescriptor>()); }},
        {".mtc", 1, "Material Class", [](const std::string& n) { return load_material_class_file(n, true); },
         [] { return material_class_list.size(); },
         [] { material_class_list.push_back(std::make_unique<MaterialClass>()); }},
        {".mtr", 3, "Material Reaction", [](const std::string& n) { return load_reaction_file(n, true); },
         [] { return reaction_list.size(); }, [] { reaction_list.push_back(std::make_unique<MaterialReaction>()); }},
        {".abl", 11, "Abilities", [](const std::string& n) { return load_ability_file(n, true); },
         [] { return ability_list.size(); }, [] { ability_list.push_back(std::make_unique<Ability>()); }},
        {".rit", 12, "Ritual", [](const std::string& n) { return load_ritual_file(n, true); },
         [] { return ritual_template_list.size(); },
         [] { ritual_template_list.push_back(std::make_unique<RitualTemplate>()); }},
    };
    for (const KindCase& c : cases)
        if (extension == c.extension) return c;
    // An extension that is not in the table gets the first row, .fld.
    return cases[0];
}

struct VersionCase {
    const char* extension;
    int32_t version;
    bool loads;
};

// CleanTablesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class KindVersionTest : public CleanTablesTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(KindVersionTest, AcceptsExactlyTheKindsRange) {
    const VersionCase& v = GetParam();
    const KindCase& kind = kind_case(v.extension);
    FixtureBytes b;
    // No records and, below, only empty lists: the body is valid for each kind, so the version
    // alone decides whether the file loads.
    b.i32(v.version).i32(0);
    for (int i = 0; i < kind.list_count; ++i) b.names({});
    write_stock_file(std::string("f") + v.extension, b.bytes);
    // Leaves one record in the list, so that the size of 0 below proves the loader emptied it. The
    // check holds for both outcomes, as an accepted file has no records either.
    kind.add_record();

    EXPECT_EQ(kind.load("f"), v.loads);
    EXPECT_EQ(kind.size(), 0u);
    if (v.loads) {
        EXPECT_TRUE(boxes().empty());
    } else {
        // An assertion, because the next lines read the first box and there would be none if the
        // loader had failed silently.
        ASSERT_EQ(recorded_boxes().size(), 1u);
        EXPECT_EQ(recorded_boxes()[0].text, "Version Conflict");
        EXPECT_EQ(recorded_boxes()[0].caption, kind.caption);
        EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
    }
}

// Each edge is tested as a pair, the last number refused and the first accepted, such as 39999 and
// 40000, or 45100 and 45101. Rituals start at 0, so their lower pair is -1 and 0. INT32_MIN checks
// that the lowest possible number is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindVersionTest,
    ::testing::Values(VersionCase{".fld", 39999, false}, VersionCase{".fld", 40000, true},
                      VersionCase{".fld", 45100, true}, VersionCase{".fld", 45101, false},
                      VersionCase{".mtc", 39999, false}, VersionCase{".mtc", 40000, true},
                      VersionCase{".mtc", 45100, true}, VersionCase{".mtc", 45101, false},
                      VersionCase{".mtr", 39999, false}, VersionCase{".mtr", 40000, true},
                      VersionCase{".mtr", 45100, true}, VersionCase{".mtr", 45101, false},
                      VersionCase{".abl", 39999, false}, VersionCase{".abl", 40000, true},
                      VersionCase{".abl", 45100, true}, VersionCase{".abl", 45101, false},
                      VersionCase{".abl", INT32_MIN, false}, VersionCase{".rit", -1, false},
                      VersionCase{".rit", 0, true}, VersionCase{".rit", 45100, true},
                      VersionCase{".rit", 45101, false}, VersionCase{".rit", INT32_MIN, false}));

}  // namespace
