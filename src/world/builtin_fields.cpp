#include "world/builtin_fields.h"

// Stand-in until the field engine lands: there are no built-in descriptors yet.
void init_builtin_fields() {}
