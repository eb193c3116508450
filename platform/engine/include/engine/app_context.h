#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace engine {

/// Owns every process-wide instance: the engine and the single instances that the rest of the
/// program reaches through static accessors (Single<T>()). Tests create a fresh context each,
/// so nothing leaks from one test to the next. Contexts nest: the newest live one is Current().
///
/// On destruction the scene is shut down first (its hooks still see every instance), then the
/// single instances are destroyed newest first, then the engine.
class AppContext {
public:
    explicit AppContext(EngineConfig config = {});
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    /// The newest live context; a program without one has a fault, and aborts with a message.
    static AppContext& Current();
    static bool HasCurrent();

    Engine& GetEngine() { return *engine_; }

    /// The single T of this context, built on first access: from this context when T takes an
    /// AppContext&, else default-constructed.
    template <class T>
    T& Single() {
        static const std::size_t slot = SlotOf(typeid(T));
        if (slot < singles_.size() && singles_[slot] != nullptr) return *static_cast<T*>(singles_[slot]);
        // Constructed before it is entered: a constructor may reach other single instances.
        std::shared_ptr<T> instance;
        if constexpr (std::is_constructible_v<T, AppContext&>) {
            instance = std::make_shared<T>(*this);
        } else {
            instance = std::make_shared<T>();
        }
        T& ref = *instance;
        if (slot >= singles_.size()) singles_.resize(slot + 1, nullptr);
        singles_[slot] = &ref;
        creationOrder_.push_back(std::move(instance));
        return ref;
    }
    template <class T>
    bool HasSingle() const {
        static const std::size_t slot = SlotOf(typeid(T));
        return slot < singles_.size() && singles_[slot] != nullptr;
    }

private:
    /// A small number for each type, the same in every context and library: the place of its
    /// single instance in singles_.
    static std::size_t SlotOf(const std::type_info& type);

    std::unique_ptr<Engine> engine_;
    std::vector<void*> singles_;  // by SlotOf; owned by creationOrder_
    std::vector<std::shared_ptr<void>> creationOrder_;
    AppContext* previous_ = nullptr;
};

}  // namespace engine
