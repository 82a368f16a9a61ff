// The mesh of one item component: which stock item mesh each component kind is shaped from and
// how it is scaled from the component's sizes, bent by a shorter cord bound to it and hung on
// its parent; cords become lines between two points of their parent. Also the stock item meshes
// themselves, each read once and kept.
#pragma once

#include <cstdint>
#include <string>

#include "items/item_kind_data.h"
#include "items/item_model.h"
#include "stock/model_file.h"

// Places on a component are folded into this many positions by side_code.
constexpr int ITEM_SIDE_CODE_COUNT = 27;

// What a built component offers its children, by side code; -1 everywhere until built. Values
// are float offsets into model_vertices.
struct ComponentMeshTables {
    int32_t triangles[ITEM_SIDE_CODE_COUNT][3];  // where a child component hangs (its first corner)
    int32_t points[ITEM_SIDE_CODE_COUNT];        // where a cord's end is tied
    ComponentMeshTables();
};

// Appends component `index`'s mesh (or, for a cord, its line) to the model. parent: the parent
// component's tables, null when it has none; a parent built later offers nothing yet. A stock
// mesh that does not load adds nothing; face and point indices outside the vertices the
// component kept are skipped.
void build_component_mesh(const ComponentData& data, int16_t kind, int32_t index, ItemModel& model,
                          int32_t component_count, int16_t place, const ComponentMeshTables* parent,
                          ComponentMeshTables& own, const ItemInstance& item);

// The stock item mesh of that name in the current game folder, read on first use and kept; null
// when it does not load (also kept, so a missing file is reported once).
const ItemModelRecord* stock_item_model(const std::string& name);
// Drops the kept stock item meshes, so the next use reads the files again.
void forget_stock_item_models();
// Frees every list of a scratch record.
void destroy_item_model_record(ItemModelRecord& record);
