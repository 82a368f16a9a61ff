#include "stock/editor_catalogue.h"

#include "platform/host.h"

// Stand-in until the editor catalogue rebuild is built: records the call.
void rebuild_editor_encyclopedia() { host_trace("rebuild_editor_encyclopedia"); }
