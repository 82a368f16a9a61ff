// Body heat: every 10th tick a living body's tissues warm and cool toward the body's own
// temperature and the surroundings.
#pragma once

struct CreatureEntry;

// The heat work of one living creature, every 10th tick.
void update_body_temperature(CreatureEntry& entry);
