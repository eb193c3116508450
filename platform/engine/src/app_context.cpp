/*
 * Owns an Engine for as long as the context lives and publishes the newest context through one
 * file-level pointer, so that contexts nest like a stack.
 */
#include "engine/app_context.h"

#include <cstdio>
#include <cstdlib>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
AppContext* current = nullptr;
}

AppContext::AppContext(EngineConfig config)
    : engine_(std::make_unique<Engine>(std::move(config))), previous_(current) {
    current = this;
}

AppContext::~AppContext() {
    // Shutdown comes first, while the engine, the singles and the current pointer are all still in
    // place for whatever it runs.
    engine_->Shutdown();
    while (!creationOrder_.empty()) creationOrder_.pop_back();
    singles_.clear();
    engine_.reset();
    // Contexts have to go in the reverse order of their creation, or this would bring back a
    // pointer to one already destroyed.
    current = previous_;
}

AppContext& AppContext::Current() {
    if (current == nullptr) {
        std::fputs("fatal: no application context (create an engine::AppContext first)\n", stderr);
        std::abort();
    }
    return *current;
}

std::size_t AppContext::SlotOf(const std::type_info& type) {
    static auto& slots = *new std::unordered_map<std::type_index, std::size_t>;  // never destroyed
    // A new type gets the map's size before insertion, so 0, 1, 2 and so on; a known type keeps
    // its number.
    return slots.try_emplace(std::type_index(type), slots.size()).first->second;
}

bool AppContext::HasCurrent() { return current != nullptr; }

}  // namespace engine
