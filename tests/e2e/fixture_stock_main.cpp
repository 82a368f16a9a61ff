// Fills a stock folder with the fixture files of the default universe definition, for the
// end-to-end runs while the build's own stock folder holds no default files.
// Usage: fixture_stock <stock-folder>
#include <cstdio>

#include "support/fixture_stock.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fixture_stock <stock-folder>\n");
        return 2;
    }
    return write_fixture_default_stock(argv[1]) ? 0 : 1;
}
