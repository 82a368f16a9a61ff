// The four built-in fields of every world: Light, Temperature, Wind and Flavor.
#pragma once

// Gives the built-in field descriptors their names and defaults.
void init_builtin_fields();
