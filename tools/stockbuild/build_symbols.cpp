// Not built yet: no source of this kind exists.
#include "stock_kinds.h"

std::vector<std::string> symbol_names(BuildContext& c, const Json&) { c.fail("this kind is not built yet"); }
void build_symbol_file(BuildContext& c, const std::string&, const Json&) { c.fail("this kind is not built yet"); }
