/*
 * Keeps one type-tagged listener per key in a map and calls it synchronously when the key is
 * dispatched. Registering and replacing both end in Add; a dispatch goes through Find, compares
 * the stored payload type with the one sent, and only then downcasts and calls. Entries are shared
 * and const, so a dispatch holds its own reference while the map changes under it.
 */
#include "frame/event_mgr.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/app_context.h"

namespace parkour {

namespace {
std::string PayloadName(std::type_index type) {
    if (type == std::type_index(typeid(void))) return "no argument";
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free below. On failure the result
    // is null, which free accepts, and the raw type name is used.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}
}  // namespace

EventMgr::EventMgr(engine::AppContext& context) : log_(context.GetEngine().GetLog()) {}

EventMgr& EventMgr::Ins() { return engine::AppContext::Current().Single<EventMgr>(); }

void EventMgr::Add(std::string_view key, std::shared_ptr<const Entry> entry, bool replace) {
    if (!entry) {
        log_.Error("EventMgr: empty listener for \"" + std::string(key) + "\" ignored");
        return;
    }
    auto found = eventKeyPairs.find(key);
    if (found == eventKeyPairs.end()) {
        eventKeyPairs.emplace(std::string(key), std::move(entry));
    } else if (replace) {
        found->second = std::move(entry);
    }
}

void EventMgr::RemoveEvent(std::string_view key) {
    auto found = eventKeyPairs.find(key);
    if (found != eventKeyPairs.end()) eventKeyPairs.erase(found);
}

std::shared_ptr<const EventMgr::Entry> EventMgr::Find(std::string_view key) const {
    auto found = eventKeyPairs.find(key);
    return found == eventKeyPairs.end() ? nullptr : found->second;
}

DispatchResult EventMgr::DispachEvent(std::string_view key) {
    auto entry = Find(key);
    if (!entry) return DispatchResult::NoListener;
    if (entry->payload != std::type_index(typeid(void))) return ReportMismatch(key, *entry, typeid(void));
    // The cast holds because only Plain entries carry typeid(void): MakeEntry<T> rejects void at
    // compile time.
    static_cast<const Plain&>(*entry).listener();
    return DispatchResult::Delivered;
}

DispatchResult EventMgr::ReportMismatch(std::string_view key, const Entry& stored, const std::type_info& sent) {
    log_.Error("EventMgr: \"" + std::string(key) + "\" dispatched with " + PayloadName(sent) +
               ", but its listener takes " + PayloadName(stored.payload) + "; not called");
    return DispatchResult::Mismatch;
}

void EventMgr::Dispose() {
    // Moved out first: a listener being destroyed may itself touch the bus.
    auto old = std::move(eventKeyPairs);
    // A moved-from map is valid but unspecified, so the clear guarantees emptiness before old
    // releases the listeners.
    eventKeyPairs.clear();
}

}  // namespace parkour
