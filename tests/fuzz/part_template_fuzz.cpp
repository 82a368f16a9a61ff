// Fuzzes a caste template built from one part whose .mdl file is the input: whatever the model
// reader accepts must glue, paint and upload (headless) without a crash, a hang or a read
// outside a list.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "defs/species.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/model_template.h"
#include "stock/model_file.h"

namespace {

RecordingTextureSink sink;

// A game root of its own with a stock/ folder, set once.
bool prepare_root() {
    char pattern[] = "/tmp/vessmark-part-template-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    set_game_root(pattern);
    set_texture_sink(&sink);
    return ensure_game_folder("stock") && ensure_game_folder("art");
}

// One part drawn from the fuzzed model, its tissue carrying a frill so that frill textures are
// made too, and one adjunct placed at an eye location without a model.
void make_body(BodyDefinition& def) {
    auto part = std::make_unique<BodyPartDef>();
    part->component.size = 1000;
    part->component.model_file = "fuzzed";
    auto layer = std::make_unique<TissueLayer>();
    auto growth = std::make_unique<Growth>();
    growth->model_frill = 0;
    layer->growths.push_back(std::move(growth));
    part->component.tissue_layers.push_back(std::move(layer));
    part->component.deformation_types = {0};
    part->component.deformation_degree_low = {0.0f};
    part->component.deformation_mid_point = {0.5f};
    part->component.deformation_degree_high = {1.0f};
    part->component.deformation_averages = {1};
    auto eye = std::make_unique<AdjunctDef>();
    eye->component.connection_location = 37;
    eye->component.shape_kind = SHAPE_EYE;
    part->adjuncts.push_back(std::move(eye));
    def.parts.push_back(std::move(part));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = prepare_root();
    if (!ready) abort();
    if (!save_file_safely(game_path("stock", "fuzzed.mdl"), std::vector<uint8_t>(data, data + size))) return 0;
    BodyDefinition def;
    make_body(def);
    random_state = 29;
    build_body_model_template(def);
    free_model_template(def.model);
    sink.uploads.clear();
    sink.released.clear();
    clear_recorded_boxes();
    return 0;
}
