// The shared helpers: case changes, 3-vectors, the 3x3 inverse and the ancestor test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/helpers.h"

namespace {

// '@' and '[' sit just before 'A' and just after 'Z' in ASCII, so they catch a range that is one
// too wide. The bytes above 0x7F must pass through unchanged.
TEST(CaseHelpers, LowerCaseTouchesOnlyAsciiCapitals) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"Stock.MAT", "stock.mat"}, {"", ""}, {"a-Z 09[@]", "a-z 09[@]"}, {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"}};
    for (const auto& c : cases) {
        std::string s = c.in;
        lower_case(s);
        EXPECT_EQ(s, c.out);
        std::string original = c.in;
        // The pointer overload works in place and literals may not be modified, so it gets a
        // writable copy with its own terminator.
        std::vector<char> raw(original.begin(), original.end());
        raw.push_back('\0');
        lower_case(raw.data());
        EXPECT_STREQ(raw.data(), c.out);
    }
    // Returning without a crash is the whole check.
    lower_case(static_cast<char*>(nullptr));
}

TEST(CaseHelpers, CapitalizeWordsStartsWordsOnlyAfterBlanks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"the red  fox", "The Red  Fox"},  // a word after two blanks too
        {"half-orc\tsmith", "Half-orc\tsmith"},  // hyphens and tabs start no word
        {"ALREADY up", "ALREADY Up"},            // nothing is lowered
        {" leading", " Leading"},
        {"", ""},
        {"9lives cat", "9lives Cat"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        capitalize_words(s);
        EXPECT_EQ(s, c.out);
        // The extra 1 copies the terminator along with the text.
        std::vector<char> raw(c.in, c.in + std::char_traits<char>::length(c.in) + 1);
        capitalize_words(raw.data());
        EXPECT_STREQ(raw.data(), c.out);
    }
}

TEST(VectorHelpers, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
    // The length is 5, which gives 3 / 5 and -4 / 5.
    float f[3] = {3.0f, 0.0f, -4.0f};
    normalize_vec3f(f);
    EXPECT_FLOAT_EQ(f[0], 0.6f);
    EXPECT_FLOAT_EQ(f[1], 0.0f);
    EXPECT_FLOAT_EQ(f[2], -0.8f);
    double d[3] = {0.0, 2.0, 0.0};
    normalize_vec3d(d);
    EXPECT_DOUBLE_EQ(d[1], 1.0);
    // Dividing by a zero length would turn these components into NaN.
    float zf[3] = {0.0f, 0.0f, 0.0f};
    normalize_vec3f(zf);
    EXPECT_EQ(zf[0], 0.0f);
    EXPECT_EQ(zf[1], 0.0f);
    EXPECT_EQ(zf[2], 0.0f);
    double zd[3] = {0.0, -0.0, 0.0};
    normalize_vec3d(zd);
    EXPECT_EQ(zd[0], 0.0);
    // Tiny components whose squares underflow in single precision still normalize.
    float tiny[3] = {1e-25f, 0.0f, 0.0f};
    // The square of 1e-25 is 1e-50, below the smallest float, so a length summed in single
    // precision would be 0 and the vector would stay as it is.
    normalize_vec3f(tiny);
    EXPECT_FLOAT_EQ(tiny[0], 1.0f);
}

TEST(VectorHelpers, CrossProductFollowsTheRightHand) {
    const struct {
        double a[3];
        double b[3];
        double out[3];
    } cases[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                 {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                 {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
                 {{2, 2, 2}, {1, 1, 1}, {0, 0, 0}}};
    // The third case works out as (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4). Each case runs through both
    // the double and the float version.
    for (const auto& c : cases) {
        double out[3];
        cross_vec3d(out, c.a, c.b);
        float af[3], bf[3], outf[3];
        for (int i = 0; i < 3; ++i) {
            af[i] = static_cast<float>(c.a[i]);
            bf[i] = static_cast<float>(c.b[i]);
        }
        cross_vec3f(outf, af, bf);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(out[i], c.out[i]);
            EXPECT_FLOAT_EQ(outf[i], static_cast<float>(c.out[i]));
        }
    }
}

TEST(MatrixHelpers, InverseIsStoredColumnByColumn) {
    const float m[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};  // row-major, determinant 25
    float inv[9];
    invert_matrix3(inv, m);
    // inv[3c + r] is element (r, c) of the inverse: M x inverse = identity.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float sum = 0;
            // Sums m(r, k) times inverse(k, c), where the inverse element sits at 3c + k.
            for (int k = 0; k < 3; ++k) sum += m[3 * r + k] * inv[3 * c + k];
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
        }
    EXPECT_FLOAT_EQ(inv[0], 12.0f / 25.0f);
    // A row-by-row result would have -4/25 here, so this value tells the two layouts apart.
    EXPECT_FLOAT_EQ(inv[3], 1.0f / 25.0f);  // element (0, 1) of the inverse
}

// The determinant is 1*4 + 2*4 + 3*(-4) = 0, so the division is left out and the undivided
// cofactors remain. For instance, out[4] is 1*1 - 3*1 = -2.
TEST(MatrixHelpers, SingularMatrixKeepsTheCofactors) {
    const float m[9] = {1, 2, 3, 2, 4, 6, 1, 0, 1};  // second row twice the first
    float out[9];
    invert_matrix3(out, m);
    const float cofactors[9] = {4, 4, -4, -2, -2, 2, 0, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(out[k], cofactors[k]) << k;
}

struct TreeNode {
    int32_t parent;
};

TEST(ParentChains, AncestorTestWalksParentsAndSurvivesBrokenTrees) {
    // 0 <- 1 <- 2; 3 <- 4; 5 alone; 6 <-> 7 loop; 8 points outside; 9 points at a negative index.
    std::vector<std::unique_ptr<TreeNode>> tree;
    for (int32_t parent : {-1, 0, 1, -1, 3, -1, 7, 6, 99, -5}) tree.push_back(std::make_unique<TreeNode>(TreeNode{parent}));
    // Node 2 reaches 0 by way of 1. A nonnegative index counts as its own ancestor even outside
    // the tree (42, 42), but -1 does not. Asking for 5 from node 6 must end although 6 and 7 point
    // at each other.
    const struct {
        int32_t node;
        int32_t ancestor;
        int16_t result;
    } cases[] = {{2, 0, 1}, {2, 1, 1}, {2, 2, 1}, {0, 2, 0}, {4, 0, 0}, {5, 5, 1}, {-1, -1, 0},
                 {-1, 0, 0}, {6, 5, 0}, {7, 6, 1}, {8, 0, 0}, {9, 0, 0}, {42, 42, 1}, {42, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(is_on_parent_chain(c.node, c.ancestor, tree), c.result) << c.node << " under " << c.ancestor;
}

}  // namespace
