// Finding a living body's records and their definitions by tissue address (part, adjunct or -1,
// layer, growth), with every index checked: a null result for anything the body or its part
// definition source does not have.
#pragma once

#include <cstdint>

#include "sim/creature_body.h"

template <class List>
auto* body_element(List& list, int32_t index) {
    using Element = decltype(list[0].get());
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return static_cast<Element>(nullptr);
    return list[static_cast<size_t>(index)].get();
}

inline const BodyPartDef* part_definition(const CreatureBody& body, const BodyPart& part) {
    if (!body.part_definition_source) return nullptr;
    return body_element(body.part_definition_source->parts, part.definition);
}

inline const AdjunctDef* adjunct_definition(const CreatureBody& body, const BodyPart& part, const BodyAdjunct& adjunct) {
    const BodyPartDef* def = part_definition(body, part);
    return def ? body_element(def->adjuncts, adjunct.definition) : nullptr;
}

// The component of a part (adjunct -1) or of one of its adjuncts.
inline const BodyComponent* component_definition(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const BodyPart* p = body_element(body.parts.parts, part);
    if (!p) return nullptr;
    const BodyPartDef* def = part_definition(body, *p);
    if (!def) return nullptr;
    if (adjunct < 0) return &def->component;
    const BodyAdjunct* a = body_element(p->adjuncts, adjunct);
    if (!a) return nullptr;
    const AdjunctDef* adef = body_element(def->adjuncts, a->definition);
    return adef ? &adef->component : nullptr;
}

inline ComponentState* component_state(CreatureBody& body, int32_t part, int32_t adjunct) {
    BodyPart* p = body_element(body.parts.parts, part);
    if (!p) return nullptr;
    if (adjunct < 0) return &p->state;
    BodyAdjunct* a = body_element(p->adjuncts, adjunct);
    return a ? &a->state : nullptr;
}

inline const ComponentState* component_state(const CreatureBody& body, int32_t part, int32_t adjunct) {
    return component_state(const_cast<CreatureBody&>(body), part, adjunct);
}
