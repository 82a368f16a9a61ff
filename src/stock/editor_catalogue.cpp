#include "stock/editor_catalogue.h"

void rebuild_editor_encyclopedia() {}
