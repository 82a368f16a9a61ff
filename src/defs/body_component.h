// The physical make-up of a body part or adjunct: its tissue layers and their growths. For now
// only what material references of kind 2 reach into; the full component (shape, functions,
// model block, custom textures) joins these records when the creature definitions are built.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "stock/material.h"

// Something that grows on a tissue layer (hair, scales, claws).
struct Growth {
    MaterialRef material;
};

// One layer of tissue of a component, from the surface inwards.
struct TissueLayer {
    std::vector<std::unique_ptr<Growth>> growths;
    MaterialRef material;
    std::unique_ptr<MaterialRef> scar_material;  // null: the layer does not scar
    OwnedText name;
};

struct BodyComponent {
    std::vector<std::unique_ptr<TissueLayer>> tissue_layers;
};
