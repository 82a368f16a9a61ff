// Test helper: a small stock folder holding a file for every name the title's default universe
// definition uses, so that a universe can be created from it without the game's real stock data.
#pragma once

#include <string>

// Writes the files into the existing folder `stock_dir`: "stock" of every list kind (two clade
// nodes, two wield-tree nodes, five item classes, the other kinds empty) and one generated
// species per default creature file. False when a file could not be written.
bool write_fixture_default_stock(const std::string& stock_dir);
