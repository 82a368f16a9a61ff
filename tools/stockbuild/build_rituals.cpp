// Not built yet: no source of this kind exists.
#include "stock_kinds.h"

std::vector<std::string> ritual_names(BuildContext& c, const Json&) { c.fail("this kind is not built yet"); }
void build_ritual_file(BuildContext& c, const std::string&, const Json&) { c.fail("this kind is not built yet"); }
