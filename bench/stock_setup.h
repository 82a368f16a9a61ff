// The build's own stock folder as the benchmarks load it (load_stock_catalogue, shared with the
// tests), and the tables the benchmarks read once it is loaded.
#pragma once

#include "defs/species.h"
#include "platform/game_files.h"
#include "platform/random.h"
#include "stock/catalogue.h"
#include "support/stock_catalogue.h"
