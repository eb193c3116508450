/*
 * Opens the window module that lies beside the running executable and keeps its entry for later
 * calls. A failed load is not kept, so the next call tries again.
 */
#include <dlfcn.h>

#include <filesystem>

#include "window_module.h"

const WindowEntry* LoadWindowModule(std::string& error) {
    static const WindowEntry* entry = nullptr;
    if (entry != nullptr) return entry;
    std::error_code failed;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", failed);
    // When the link cannot be read, the bare name has no slash and dlopen searches the usual
    // library paths.
    const auto path = (failed ? std::filesystem::path("parkour-window.so") : self.parent_path() / "parkour-window.so");
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        error = std::string("the window module does not load: ") + dlerror();
        return nullptr;
    }
    using Entry = const WindowEntry* (*)();
    auto find = reinterpret_cast<Entry>(dlsym(module, "ParkourWindowEntry"));
    if (find == nullptr) {
        error = path.string() + " has no window entry";
        return nullptr;
    }
    entry = find();
    return entry;
}
