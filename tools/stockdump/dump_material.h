// The material printing every stockdump dumper shares: whole materials with each state's block,
// pattern and feel, colour patterns, and material references with their embedded material,
// path and colour overrides. Output in the style of dump_print.h.
#pragma once

#include "stock/material.h"

void print_colour_pattern(int depth, const ColourPattern& pattern);
void print_material(int depth, const Material& material);
void print_material_ref(int depth, const MaterialRef& ref);
