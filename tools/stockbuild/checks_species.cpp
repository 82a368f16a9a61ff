// Not written yet.
#include "stock_kinds.h"

void check_species(BuildContext&) {}
