// Test and benchmark helper: the build's own stock folder loaded as the catalogue of the default
// universe, with its fighting styles and every species generated up front, so that what follows
// works on the whole stock. No test framework here, so the benchmarks use it too.
#pragma once

// Sets the game root to the build's game folder and loads it; the caller sets the texture sink
// first if uploads matter and restores the root and clears the world after. Random state is
// seeded with the universe's style seed (5605) before the fighting styles. False when the stock
// folder is not filled or holds no species.
bool load_stock_catalogue();
