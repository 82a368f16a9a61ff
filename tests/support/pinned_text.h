// Test helper: a text compared with the copy pinned in a file, or written to that file when the
// named environment variable is set (the test then skips), after a deliberate change.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline void expect_pinned_text(const std::string& text, const char* file, const char* write_variable) {
    if (std::getenv(write_variable)) {
        std::ofstream out(file, std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good()) << file;
        GTEST_SKIP() << "wrote " << file;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << "nothing pinned in " << file << "; run with " << write_variable << "=1";
    std::stringstream pinned;
    pinned << in.rdbuf();
    EXPECT_EQ(text, pinned.str());
}
