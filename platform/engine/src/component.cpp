/*
 * Keeps a component's own flags and hands the rest to the engine, which runs the hooks, queues
 * destruction and steps the routines; those calls are made only once owner_ is set. Two helpers
 * number the component classes and keep one byte per number.
 */
#include "engine/component.h"

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

int Component::IndexOfClass(const std::type_info& type) {
    // One table for the whole process (this library's), whichever library asks; never destroyed,
    // so that lookups from static destructors stay safe.
    static auto& indices = *new std::unordered_map<std::type_index, int>;
    // The size is read before the insertion, so the first class gets 0 and the next 1; a known
    // class keeps its number.
    const auto [it, added] = indices.try_emplace(std::type_index(type), static_cast<int>(indices.size()));
    return it->second;
}

std::vector<unsigned char>* Component::NewClassTable() {
    constexpr std::size_t kRoom = 256;
    auto* table = new std::vector<unsigned char>;
    table->reserve(kRoom);
    return table;
}

unsigned char& Component::LackingOfClass(int index) {
    if (lacking_ == nullptr) lacking_ = NewClassTable();
    const auto at = static_cast<std::size_t>(index);
    // Index 5 on a table of 3 grows it to 6, zero-filled. Growth past the reserved room moves the
    // bytes, so a returned reference must not be held across calls.
    if (at >= lacking_->size()) lacking_->resize(at + 1, 0);
    return (*lacking_)[at];
}


void Component::SetEnabled(bool enabled) {
    if (destroyed_ || enabled_ == enabled) return;
    // Set first, because EnableComponent does nothing unless the component already counts as
    // active and enabled.
    enabled_ = enabled;
    if (!owner_ || !owner_->IsAwake()) return;
    if (enabled) {
        GetEngine().EnableComponent(*this);
    } else {
        GetEngine().DisableComponent(*this);
    }
}

void Component::Destroy() {
    if (!owner_ || destroyed_ || destroyRequested_) return;
    GetEngine().QueueDestroy(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_) return {};
    if (!IsActiveAndEnabled()) {
        GetEngine().GetLog().Error("routine not started: the object '" + owner_->Name() +
                                   "' is inactive or its component is disabled or destroyed");
        return {};
    }
    return GetEngine().GetRoutines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (owner_) GetEngine().GetRoutines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (owner_) GetEngine().GetRoutines().StopAllOwnedBy(this);
}

}  // namespace engine
