// The four built-in fields of every world: Light, Temperature, Wind and Flavor.
#pragma once

#include "world/field_descriptor.h"

enum BUILTIN_FIELD : int {
    BUILTIN_LIGHT = 0,
    BUILTIN_TEMPERATURE = 1,
    BUILTIN_WIND = 2,
    BUILTIN_FLAVOR = 3,
    BUILTIN_FIELD_COUNT = 4,
};

// Constructed with a new descriptor's defaults; init_builtin_fields gives them their values.
extern FieldDescriptor builtin_fields[BUILTIN_FIELD_COUNT];

// Names the built-ins and sets their ranges, variances, flags and the temperature's altitude
// dependence; each call starts from fresh descriptors, so calling it again changes nothing.
void init_builtin_fields();
