// The species record: one species with its castes and their body plans, as creature files and
// universe files store it, with the conversions of every older layout, and the checks made on a
// species before the editor writes it.
//
// Readers return false, with the reader failed, when the record is cut short or damaged (a
// negative or impossible count or length, parallel lists of different lengths); what they had
// filled in stays in the record for its owner to free. Writers write the newest layout.
#pragma once

#include <cstdint>

#include "defs/species.h"
#include "platform/binary_io.h"

// species_index becomes the caste set's species_index (0 or -1 when the caller does not know
// it yet). The castes are read only for a fully specified species; otherwise they are null.
bool read_species(ByteReader& in, Species& species, int32_t species_index, int32_t version);
// Writes the caste set only for a fully specified species, and stamps each caste's position in
// the set into its index.
void write_species(ByteWriter& out, const Species& species);

// Each caste read gets its position as its index; `set` should be empty.
bool read_caste_set(ByteReader& in, CasteSet& set, int32_t version);
// Stamps each caste's position into its index after writing it.
void write_caste_set(ByteWriter& out, CasteSet& set);
bool read_caste(ByteReader& in, Caste& caste, int32_t version);
void write_caste(ByteWriter& out, const Caste& caste);

// `body` should be freshly constructed.
bool read_body_definition(ByteReader& in, BodyDefinition& body, int32_t version);
void write_body_definition(ByteWriter& out, const BodyDefinition& body);
// The parts, clusters, relations, material specs, tracts and shared growth names.
bool read_body_definition_lists(ByteReader& in, BodyDefinition& body, int32_t version);
void write_body_definition_lists(ByteWriter& out, const BodyDefinition& body);

// A caste's seven mental specifications (a body's three physical ones are stored the same way).
bool read_attribute_block(ByteReader& in, AttributeBlock& block, int32_t version);
void write_attribute_block(ByteWriter& out, const AttributeBlock& block);
bool read_attribute_spec(ByteReader& in, AttributeSpec& spec, int32_t version);
void write_attribute_spec(ByteWriter& out, const AttributeSpec& spec);

// Before the editor writes a fully specified species: every tissue layer's and growth's
// material reference (and scar material) gets the caste's position as its caste, and each
// per-state variation list whose length no longer matches the states of the material it
// colours is emptied; so is the circulatory variation list. A reference that resolves to
// nothing leaves its list as it is. A generated species is not touched.
void prepare_species_for_save(Species& species);
// The size a body stands for: every part's component and those of its adjuncts that are not
// embedded.
double sum_part_sizes(const BodyDefinition& body);
