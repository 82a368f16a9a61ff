// Test helper: a temporary game folder (StockFolderTest) with every definition table and every
// editor's name lists empty before and after each test.
#pragma once

#include "editors/editor_file_lists.h"
#include "save/world_teardown.h"
#include "stock_folder.h"

class CleanTablesTest : public StockFolderTest {
protected:
    void SetUp() override {
        StockFolderTest::SetUp();
        clear_world(CLEAR_EVERYTHING);
        clear_editor_file_lists();
    }
    void TearDown() override {
        clear_world(CLEAR_EVERYTHING);
        clear_editor_file_lists();
        StockFolderTest::TearDown();
    }
};
