/*
 * Resets a creation request so that nothing is fixed, and later empties its three lists again; the
 * name pointer is left alone on teardown because the request does not own that text.
 */
#include "gen/creation_request.h"

void init_creation_request(CreationRequest& request) {
    request.species = 0;
    request.caste = -1;
    request.name = nullptr;
    for (OverrideEntry& o : request.physical) o = OverrideEntry{};
    for (OverrideEntry& o : request.mental) o = OverrideEntry{};
    request.relative_size = 1.0;
    request.size_given = 0;
    request.life_events.clear();
    request.deformation_overrides.clear();
    request.colour_overrides.clear();
}

void destroy_creation_request(CreationRequest& request) {
    free_life_events(request.life_events);
    request.deformation_overrides.clear();
    request.colour_overrides.clear();
}
