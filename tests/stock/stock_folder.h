// Test helper: a fresh temporary game folder with an empty stock/ for each test, set as the
// game root, with the recorded message boxes cleared; removed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/game_files.h"
#include "platform/host.h"

class StockFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vessmark-stock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directory(root_ / "stock");
        previous_root_ = game_root();
        set_game_root(root_.string());
        clear_recorded_boxes();
    }
    void TearDown() override {
        set_game_root(previous_root_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        clear_recorded_boxes();
    }

    std::filesystem::path stock_path(const std::string& file_name) const { return root_ / "stock" / file_name; }

    void write_stock_file(const std::string& file_name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(stock_path(file_name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> read_stock_file(const std::string& file_name) const {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(read_whole_file(stock_path(file_name).string(), bytes)) << file_name;
        return bytes;
    }

    // The (text, caption) of every box shown since the test began.
    static std::vector<std::pair<std::string, std::string>> boxes() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const RecordedBox& box : recorded_boxes()) out.emplace_back(box.text, box.caption);
        return out;
    }

    std::filesystem::path root_;
    std::string previous_root_;
};
