// Source fields of a caste's body as a creature file stores it whole (a fully specified species):
// body parts with their components, tissue layers, growths and functions, clusters, relations,
// the body's own materials, tracts, attributes, stance, attacks and grasps.
//
// Conventions:
// - a shape is {"kind": "ball", <the kind's fields as stockdump names them, snake_case>}; a field
//   with code words (descriptor, cross section...) takes its word or its number. Eye colour
//   patterns and flower stamens or pistils are not written by the stock sources and are refused;
// - a body part is named by its "name" wherever the body refers to one (parent, cluster members,
//   tract nodes, stance, attacks, grasps, symmetry); an adjunct by its number within the part
//   (-1 or absent: the part itself);
// - a body's size is the sum of its parts' and non-embedded adjuncts' sizes, as saving makes it:
//   the tool fills it; the blood amount is given in file units (an amount, at most the size).
#pragma once

#include "defs/species.h"
#include "source_fields.h"

const Fields<BodyDefinition>& body_definition_fields();
const Fields<AttributeSpec>& attribute_spec_fields();
// A caste's seven mental attribute specs: a list of at most seven objects, in MENTAL_ATTRIBUTE
// order; an absent one keeps the record's defaults.
Field<Caste> mental_block_field(std::string name);
// Fails when the blood amount is one that saving would change (below 1, above the size).
void check_body_definition(BuildContext& c, const BodyDefinition& body);
