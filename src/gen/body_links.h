// What ties the adjuncts of a generated body together: clusters (adjuncts sitting together on
// one part), relations (which adjunct lies over which) and tracts (networks of vessels, airways
// or nerves that reach across the part tree through passage adjuncts made for them).
#pragma once

#include "gen/body_plan.h"

// One body cluster per placement of each motif cluster's first member template, holding the
// adjuncts of its member templates on that part. No draws.
void make_body_clusters(BodyPlanRun& run);
// One relation per placement of each motif relation's over template, under the first placement
// of its under template (none when that was never placed). No draws.
void make_body_relations(BodyPlanRun& run);
// One tract per motif tract template: nodes for the placed adjuncts of its template nodes, then
// for each node with passaging a network of passage adjuncts between its endpoints (drawing
// where equally large branches are thinned and where the adjuncts are made), then the
// connections its template gives.
void make_body_tracts(BodyPlanRun& run);
