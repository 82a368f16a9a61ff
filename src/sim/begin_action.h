// Beginning an order: one queued order of a creature becomes an action in progress. The body
// pays its energy first; the action gets the order's payload copied and its back-references,
// idle waits end, and moves, strikes and stance changes start the body's animation.
#pragma once

struct CreatureEntry;
struct PreparedAction;

// Begins the order on the entry's creature: at most one new action (a second move redirects the
// running one instead). An order that cannot be paid or that the body cannot carry out makes
// nothing; the caller removes the order either way. An unaffordable order tells the player why.
void begin_action(CreatureEntry& entry, PreparedAction& order);
