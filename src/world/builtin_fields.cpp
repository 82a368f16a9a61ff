/*
 * Fills the global builtin_fields array from a constant table and then gives the temperature its
 * link to altitude. A field's row is found by position alone, so the table has to keep the order
 * of BUILTIN_FIELD. The resolutions and flow speed are not in the table, because the four fields
 * share them.
 */
#include "world/builtin_fields.h"

FieldDescriptor builtin_fields[BUILTIN_FIELD_COUNT];

namespace {

struct BuiltinFieldValues {
    const char* name;
    int32_t average, minimum, maximum;
    int32_t world_variance, region_variance, area_variance;
    uint8_t update_frequency;  // both update frequencies
    uint8_t flags;
};

// In BUILTIN_FIELD order.
constexpr BuiltinFieldValues BUILTIN_VALUES[BUILTIN_FIELD_COUNT] = {
    {"Light", 255, 255, 255, 0, 0, 0, UPDATE_HOURLY, 0},
    {"Temperature", 3150, 3000, 3300, 100, 50, 1, UPDATE_HOURLY,
     FIELD_VARIES_WITH_TIME | FIELD_CAN_FLOW_LOCALLY | FIELD_DEPENDS_ON_SOMETHING | FIELD_DEPENDENCES_VARY_WITH_TIME},
    {"Wind", 0, -100, 100, 10, 5, 1, UPDATE_HOURLY,
     FIELD_VARIES_WITH_TIME | FIELD_CAN_FLOW_LOCALLY | FIELD_DEPENDS_ON_SOMETHING | FIELD_DEPENDENCES_VARY_WITH_TIME},
    {"Flavor", 5000, 0, 10000, 5000, 1000, 50, UPDATE_DAILY, FIELD_MODIFIES_FLAVORS},
};

}  // namespace

void init_builtin_fields() {
    for (int i = 0; i < BUILTIN_FIELD_COUNT; ++i) {
        const BuiltinFieldValues& v = BUILTIN_VALUES[i];
        FieldDescriptor& field = builtin_fields[i];
        // Drops the dependences left by an earlier call; without this, a second call would give
        // the temperature two altitude entries.
        field = FieldDescriptor();
        field.name = v.name;
        field.resolution = FIELD_RESOLUTION_AREA;
        field.flow_resolution = FIELD_RESOLUTION_LOCAL;
        field.flow_speed = FLOW_PER_MINUTE;
        field.average = v.average;
        field.minimum = v.minimum;
        field.maximum = v.maximum;
        field.variances[0] = v.world_variance;
        field.variances[1] = v.region_variance;
        field.variances[2] = v.area_variance;
        field.update_frequency = v.update_frequency;
        field.second_update = v.update_frequency;
        field.flags = v.flags;
    }
    // Air cools with height.
    auto altitude = std::make_unique<FieldDependence>();
    altitude->type = DEPENDS_ON_ALTITUDE;
    altitude->modifier = -1;
    // Has to come after the loop, whose reset of the descriptor would throw the entry away. The
    // list owns the dependence from here on.
    builtin_fields[BUILTIN_TEMPERATURE].dependences.push_back(std::move(altitude));
}
