#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AppContext;
class Component;
class Engine;
class SceneObject;
}  // namespace engine

namespace ui {

/// Timers keyed by their callback's identity: the owning object and its member function.
/// Adding the same owner's same method again re-arms its timer instead of adding another;
/// removing it stops it. A timer whose owner is gone is dropped without a call. Stepped once
/// per frame in the engine's UI phase, on the engine clock.
///
///     timers.Add(1.0f, 0, this, &Countdown::Tick);   // every second until removed
///     timers.Remove(this, &Countdown::Tick);
class Timers {
public:
    explicit Timers(engine::AppContext& context);
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    /// Calls `method` every `interval` seconds, `repeat` times (0: until removed).
    template <class T>
    void Add(float interval, int repeat, T* owner, void (T::*method)()) {
        AddKeyed(interval, repeat, Key(owner, method), owner->weak_from_this(), [owner, method] { (owner->*method)(); });
    }
    template <class T>
    void Remove(T* owner, void (T::*method)()) {
        RemoveKeyed(Key(owner, method));
    }
    template <class T>
    bool Exists(T* owner, void (T::*method)()) const {
        return ExistsKeyed(Key(owner, method));
    }

    /// The same with an explicit key, for callbacks that are not member functions; an empty
    /// `owner` is never considered gone.
    void AddKeyed(float interval, int repeat, std::string key, std::weak_ptr<const void> owner, std::function<void()> callback);
    void RemoveKeyed(const std::string& key);
    bool ExistsKeyed(const std::string& key) const;

    /// A component on a persistent scene object of the toolkit's, on which routines run that
    /// must outlive the object that starts them.
    engine::Component& RoutineHost();

    void Step();

private:
    template <class T, class M>
    static std::string Key(const T* owner, M method) {
        std::string key(sizeof(owner) + sizeof(method), '\0');
        std::memcpy(key.data(), &owner, sizeof(owner));
        std::memcpy(key.data() + sizeof(owner), &method, sizeof(method));
        return key;
    }

    struct Timer {
        std::string key;
        float interval = 0;
        int remaining = 0;  // 0: forever
        double due = 0;
        bool guarded = false;  // the owner is watched and the timer dropped once it is gone
        std::weak_ptr<const void> owner;
        std::function<void()> callback;
        bool removed = false;
    };

    engine::Engine& engine_;
    int hook_ = 0;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::shared_ptr<engine::SceneObject> hostObject_;
};

}  // namespace ui
