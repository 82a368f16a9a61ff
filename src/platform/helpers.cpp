/*
 * Changes letter case in place, normalizes and crosses 3-vectors, inverts 3x3 matrices and walks
 * parent-index trees. The functions keep no state and work only on what the caller passes. Case
 * changes cover ASCII letters only, whatever the locale.
 */
#include "platform/helpers.h"

#include <cmath>


void lower_case(char* text) {
    for (char* c = text; c && *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

void lower_case(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

namespace {
// Indexing lets one body serve both char arrays and strings. Only a blank starts a word: "iron
// long-sword" becomes "Iron Long-sword".
template <class Text>
void capitalize_each_word(Text& text, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (text[i] >= 'a' && text[i] <= 'z' && (i == 0 || text[i - 1] == ' '))
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
}
}  // namespace

void capitalize_words(char* text) {
    if (text) capitalize_each_word(text, std::char_traits<char>::length(text));
}

void capitalize_words(std::string& text) { capitalize_each_word(text, text.size()); }

void normalize_vec3f(float v[3]) {
    // The sum is taken in long double, as the square of a large float such as 1e30 would overflow
    // a float. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    long double d = std::sqrt(static_cast<long double>(v[0]) * v[0] + static_cast<long double>(v[1]) * v[1] +
                              static_cast<long double>(v[2]) * v[2]);
    if (d > 0) {
        v[0] = static_cast<float>(v[0] / d);
        v[1] = static_cast<float>(v[1] / d);
        v[2] = static_cast<float>(v[2] / d);
    }
}

void normalize_vec3d(double v[3]) {
    long double d = std::sqrt(static_cast<long double>(v[0]) * v[0] + static_cast<long double>(v[1]) * v[1] +
                              static_cast<long double>(v[2]) * v[2]);
    if (d > 0) {
        v[0] = static_cast<double>(v[0] / d);
        v[1] = static_cast<double>(v[1] / d);
        v[2] = static_cast<double>(v[2] / d);
    }
}

void cross_vec3f(float out[3], const float a[3], const float b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void cross_vec3d(double out[3], const double a[3], const double b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// out must not overlap m, whose elements are read throughout. A pure rotation comes back with the
// same nine numbers, since its inverse is its transpose.
void invert_matrix3(float out[9], const float m[9]) {
    out[0] = m[4] * m[8] - m[7] * m[5];
    out[1] = -(m[3] * m[8] - m[6] * m[5]);
    out[2] = m[7] * m[3] - m[6] * m[4];
    out[3] = -(m[8] * m[1] - m[7] * m[2]);
    out[4] = m[0] * m[8] - m[6] * m[2];
    out[5] = -(m[7] * m[0] - m[6] * m[1]);
    out[6] = m[5] * m[1] - m[4] * m[2];
    out[7] = -(m[0] * m[5] - m[3] * m[2]);
    out[8] = m[4] * m[0] - m[3] * m[1];
    // The first three cofactors belong to m's first row, so their dot product with that row is the
    // determinant.
    float det = out[0] * m[0] + out[1] * m[1] + out[2] * m[2];
    if (det != 0.0f)
        for (int k = 0; k < 9; ++k) out[k] /= det;
}

// With parents {-1, 0, 1}, node 2 and ancestor 0 the walk goes 2, 1, 0 and gives 1; the reverse
// question stops at the root with 0.
int16_t is_on_parent_chain(int32_t node, int32_t ancestor, size_t node_count,
                           const std::function<int32_t(size_t)>& parent_of) {
    if (node == -1) return 0;
    // A tree read from a file may point outside itself or loop; no walk is longer than the tree.
    for (size_t steps = 0; steps <= node_count; ++steps) {
        if (node == ancestor) return 1;
        // Checked before the lookup, so parent_of only receives indices inside the tree.
        if (node < 0 || static_cast<size_t>(node) >= node_count) return 0;
        node = parent_of(static_cast<size_t>(node));
        if (node == -1) return 0;
    }
    return 0;
}

