// FieldDescriptor: one field spread over the world (light, temperature, wind, flavour and the
// user fields of .fld files), with what it depends on and what it does where it is strong.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "stock/material.h"

enum FIELD_DEPENDENCE_TYPE : int16_t {
    DEPENDS_ON_FIELD = 0,
    DEPENDS_ON_SUBFIELD = 1,
    DEPENDS_ON_ALTITUDE = 2,
    DEPENDS_ON_LATITUDE = 3,
    DEPENDS_ON_TIME_OF_DAY = 4,
    DEPENDS_ON_TIME_OF_YEAR = 5,
};

// One thing a field's value follows (6 bytes in files).
struct FieldDependence {
    int16_t type = DEPENDS_ON_FIELD;  // FIELD_DEPENDENCE_TYPE
    int16_t field = 0;                // types 0 and 1: the field it follows
    int16_t modifier = 0;             // -10000 to 10000
};

enum FIELD_FLOW_SPEED : uint8_t {
    FLOW_PER_SECOND = 0,
    FLOW_PER_MINUTE,
    FLOW_PER_HOUR,
    FLOW_PER_DAY,
    FLOW_PER_MONTH,
    FLOW_PER_YEAR,
    FLOW_PER_DECADE,
    FLOW_PER_CENTURY,
};

enum FIELD_RESOLUTION : int16_t {
    FIELD_RESOLUTION_WORLD = 0,
    FIELD_RESOLUTION_REGIONAL = 1,
    FIELD_RESOLUTION_AREA = 2,
    FIELD_RESOLUTION_LOCAL = 3,
};

enum FIELD_UPDATE_FREQUENCY : uint8_t { UPDATE_HOURLY = 0, UPDATE_DAILY, UPDATE_MONTHLY, UPDATE_YEARLY };

// Bits of FieldDescriptor::flags.
constexpr uint8_t FIELD_VARIES_WITH_TIME = 0x01;
constexpr uint8_t FIELD_CAN_FLOW_LOCALLY = 0x02;
constexpr uint8_t FIELD_DEPENDS_ON_SOMETHING = 0x04;
constexpr uint8_t FIELD_DEPENDENCES_VARY_WITH_TIME = 0x08;
constexpr uint8_t FIELD_MODIFIES_FLAVORS = 0x10;
constexpr uint8_t FIELD_MANIFESTS_AS_MATERIAL = 0x20;

// The six flavour modifiers, each -100000 to 100000.
enum FIELD_FLAVOR : int {
    FLAVOR_CHEERFUL = 0,  // + cheerful, - gloomy
    FLAVOR_COZY,          // + cozy, - stark
    FLAVOR_LIGHT,         // + light, - dark
    FLAVOR_SMOOTH,        // + smooth, - jagged
    FLAVOR_LIVE,          // + live, - dead
    FLAVOR_OLD,           // + old, - new
    FLAVOR_COUNT
};

// The three variances: world, region, area.
constexpr int FIELD_VARIANCE_COUNT = 3;

// The defaults are those of a record the loaders create before a file overwrites every field.
struct FieldDescriptor {
    OwnedText name;
    std::vector<std::unique_ptr<FieldDependence>> dependences;
    uint8_t flow_speed = FLOW_PER_MINUTE;              // FIELD_FLOW_SPEED
    int16_t resolution = FIELD_RESOLUTION_REGIONAL;    // FIELD_RESOLUTION
    int16_t flow_resolution = FIELD_RESOLUTION_REGIONAL;
    int32_t flavor_modifiers[FLAVOR_COUNT] = {};
    uint8_t update_frequency = UPDATE_DAILY;  // FIELD_UPDATE_FREQUENCY
    uint8_t second_update = 1;                // kept and written; the editor shows only the first
    int16_t light_modifier = 0;
    uint8_t light_red = 255;  // the colour the light is moved toward
    uint8_t light_green = 255;
    uint8_t light_blue = 255;
    int16_t temperature_modifier = 0;  // -10000 to 10000
    int16_t wind_modifier = 0;
    uint8_t flags = FIELD_VARIES_WITH_TIME | FIELD_CAN_FLOW_LOCALLY | FIELD_DEPENDS_ON_SOMETHING |
                    FIELD_DEPENDENCES_VARY_WITH_TIME;
    MaterialRef manifested;  // what the field manifests as (FIELD_MANIFESTS_AS_MATERIAL)
    int32_t manifests_above = 0;
    // Files store maximum, minimum, average.
    int32_t maximum = 100;
    int32_t average = 50;  // kept between minimum and maximum by the editor
    int32_t minimum = 0;
    int32_t variances[FIELD_VARIANCE_COUNT] = {};  // world, region, area
};
