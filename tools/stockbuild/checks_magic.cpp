// Not written yet.
#include "stock_kinds.h"

void check_magic(BuildContext&) {}
