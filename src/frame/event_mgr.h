#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace engine {
class AppContext;
class Log;
}  // namespace engine

namespace parkour {

/// What a dispatch did. Callers may ignore it: a mismatch is also logged.
enum class DispatchResult {
    Delivered,
    /// Nobody listens under the key: nothing happens, nothing is logged.
    NoListener,
    /// The stored listener takes another payload (or none, or one where none was sent); it was
    /// not called.
    Mismatch,
};

/// Event names to exactly one listener each, delivered synchronously on the main thread.
/// The first registration under a key holds it until replaced or removed. The bus owns its
/// listeners and whatever they capture, for as long as they stay registered.
///
///     EventMgr::Ins().RegisterEvent<int>(EventConfig::CHANGE_CURRENT_GLOD, [view](int glod) { view->SetGlod(glod); });
///     EventMgr::Ins().DispachEvent(EventConfig::CHANGE_CURRENT_GLOD, 12);
class EventMgr {
public:
    explicit EventMgr(engine::AppContext& context);

    static EventMgr& Ins();

    /// Adds the listener unless the key already has one (of any shape); then nothing happens.
    void RegisterEvent(std::string_view key, std::function<void()> listener) {
        Add(key, MakeEntry(std::move(listener)), false);
    }
    template <class T>
    void RegisterEvent(std::string_view key, std::function<void(T)> listener) {
        Add(key, MakeEntry<T>(std::move(listener)), false);
    }

    /// Sets the key's listener, overwriting any earlier one.
    void ReplaceEvent(std::string_view key, std::function<void()> listener) {
        Add(key, MakeEntry(std::move(listener)), true);
    }
    template <class T>
    void ReplaceEvent(std::string_view key, std::function<void(T)> listener) {
        Add(key, MakeEntry<T>(std::move(listener)), true);
    }

    void RemoveEvent(std::string_view key);

    /// Calls the key's no-argument listener, before returning. A listener may dispatch, register
    /// or remove events, its own key included.
    DispatchResult DispachEvent(std::string_view key);
    template <class T>
    DispatchResult DispachEvent(std::string_view key, const T& data) {
        using P = std::remove_cvref_t<T>;
        auto entry = Find(key);
        if (!entry) return DispatchResult::NoListener;
        if (entry->payload != std::type_index(typeid(P))) return ReportMismatch(key, *entry, typeid(P));
        // Held here so that a listener that removes itself finishes its call.
        static_cast<const Typed<P>&>(*entry).listener(data);
        return DispatchResult::Delivered;
    }

    /// Removes every listener: the bus is as new, as the next Ins() would build it.
    void Dispose();

private:
    struct Entry {
        explicit Entry(std::type_index p) : payload(p) {}
        virtual ~Entry() = default;
        std::type_index payload;  // typeid(void): a listener without argument
    };
    struct Plain final : Entry {
        explicit Plain(std::function<void()> l) : Entry(typeid(void)), listener(std::move(l)) {}
        std::function<void()> listener;
    };
    template <class P>
    struct Typed final : Entry {
        explicit Typed(std::function<void(const P&)> l) : Entry(typeid(P)), listener(std::move(l)) {}
        std::function<void(const P&)> listener;
    };

    static std::shared_ptr<const Entry> MakeEntry(std::function<void()> listener) {
        if (!listener) return nullptr;
        return std::make_shared<Plain>(std::move(listener));
    }
    template <class T>
    static std::shared_ptr<const Entry> MakeEntry(std::function<void(T)> listener) {
        static_assert(!std::is_void_v<T>, "a listener without argument takes std::function<void()>");
        static_assert(!std::is_lvalue_reference_v<T> || std::is_const_v<std::remove_reference_t<T>>,
                      "payloads are passed by value or const reference");
        using P = std::remove_cvref_t<T>;
        if (!listener) return nullptr;
        return std::make_shared<Typed<P>>([fn = std::move(listener)](const P& data) { fn(data); });
    }

    void Add(std::string_view key, std::shared_ptr<const Entry> entry, bool replace);
    std::shared_ptr<const Entry> Find(std::string_view key) const;
    DispatchResult ReportMismatch(std::string_view key, const Entry& stored, const std::type_info& sent);

    engine::Log& log_;
    std::map<std::string, std::shared_ptr<const Entry>, std::less<>> eventKeyPairs;
};

}  // namespace parkour
