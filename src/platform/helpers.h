// Small helpers the whole program shares: case changes, 3-vectors, the 3x3 inverse, the ancestor
// test of parent-index trees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// 'A' to 'Z' become 'a' to 'z'; every other byte stays.
void lower_case(char* text);
void lower_case(std::string& text);
// A letter 'a' to 'z' at the start or after a blank becomes upper case; nothing else changes.
void capitalize_words(char* text);
void capitalize_words(std::string& text);

// Divides by the length when it is above 0; a zero vector stays as it is.
void normalize_vec3f(float v[3]);
void normalize_vec3d(double v[3]);
// out = a x b; out may not overlap a or b.
void cross_vec3f(float out[3], const float a[3], const float b[3]);
void cross_vec3d(double out[3], const double a[3], const double b[3]);
// The inverse of the row-major matrix m, stored column by column; when m is singular the
// cofactors are left undivided.
void invert_matrix3(float out[9], const float m[9]);

// 1 when ancestor is node itself or one of its ancestors, else 0; parent_of gives a node's
// parent index (-1 at a root). A parent outside the tree or a loop ends the walk with 0.
int16_t is_on_parent_chain(int32_t node, int32_t ancestor, size_t node_count,
                           const std::function<int32_t(size_t)>& parent_of);
// The same for a vector of records (pointers) whose `parent` field is the parent index.
template <class Tree>
int16_t is_on_parent_chain(int32_t node, int32_t ancestor, const Tree& tree) {
    return is_on_parent_chain(node, ancestor, tree.size(), [&tree](size_t i) { return static_cast<int32_t>(tree[i]->parent); });
}

