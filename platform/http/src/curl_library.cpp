#include "curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace http::detail {

namespace {

/// The soname libcurl has had since 7.16; the build links nothing of it, so the name is looked up
/// as the dynamic loader would.
constexpr const char* kLibraryName = "libcurl.so.4";

/// The load and its outcome. The thread is joined before the process's statics go, so that the
/// process never ends while it is inside the dynamic loader.
struct Loader {
    std::once_flag started;
    std::thread thread;
    CurlLibrary library;
    decltype(&curl_global_init) globalInit = nullptr;
    bool loaded = false;
    std::string error;
    /// Taken by the thread that loads: the loading thread, or one that needs the library before
    /// that thread has even begun (a busy machine may not run it for tens of milliseconds).
    std::atomic<bool> claimed{false};
    /// Set once the load has ended, on whichever thread ran it.
    std::atomic<bool> finished{false};
    std::once_flag setUp;

    ~Loader() {
        if (thread.joinable()) thread.join();
    }

    void Load() {
        if (claimed.exchange(true, std::memory_order_acq_rel)) return;
        LoadLibrary();
        finished.store(true, std::memory_order_release);
    }

    void LoadLibrary() {
        void* module = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = dlerror();
            error = std::string("libcurl does not load: ") + (why != nullptr ? why : kLibraryName);
            return;
        }
        bool complete = true;
        auto find = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(module, name));
            complete = complete && entry != nullptr;
        };
        CurlLibrary& l = library;
        find(l.easyInit, "curl_easy_init");
        find(l.easySetopt, "curl_easy_setopt");
        find(l.easyGetinfo, "curl_easy_getinfo");
        find(l.easyCleanup, "curl_easy_cleanup");
        find(l.easyEscape, "curl_easy_escape");
        find(l.easyStrerror, "curl_easy_strerror");
        find(l.free, "curl_free");
        find(l.multiInit, "curl_multi_init");
        find(l.multiAddHandle, "curl_multi_add_handle");
        find(l.multiRemoveHandle, "curl_multi_remove_handle");
        find(l.multiPerform, "curl_multi_perform");
        find(l.multiInfoRead, "curl_multi_info_read");
        find(l.multiCleanup, "curl_multi_cleanup");
        find(l.multiStrerror, "curl_multi_strerror");
        find(l.url, "curl_url");
        find(l.urlSet, "curl_url_set");
        find(l.urlGet, "curl_url_get");
        find(l.urlCleanup, "curl_url_cleanup");
        find(l.urlStrerror, "curl_url_strerror");
        find(globalInit, "curl_global_init");
        if (!complete) {
            error = std::string(kLibraryName) + " lacks some of the functions the HTTP client calls";
            return;
        }
        loaded = true;
    }

    /// On the thread that waited for the load. Not on the loading thread: the set-up registers
    /// the TLS library's clean-up to run at exit, which must never run while the set-up is still
    /// under way on another thread (a process that ends at once would crash in it).
    void SetUp() {
        // Process-wide and never undone: contexts come and go (one per test), libcurl's globals stay.
        if (loaded && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            loaded = false;
            error = "libcurl's global set-up failed";
        }
    }
};

Loader& TheLoader() {
    static Loader loader;
    return loader;
}

}  // namespace

void LoadCurlSoon() {
    Loader& loader = TheLoader();
    std::call_once(loader.started, [&loader] {
        try {
            loader.thread = std::thread([&loader] { loader.Load(); });
        } catch (const std::system_error&) {
            loader.Load();  // no thread to spare: load it here and now
        }
    });
}

namespace {

/// Waits for the load (or loads here, when the loading thread has not begun yet), then sets the
/// library up on the calling thread, once.
void JoinAndSetUp(Loader& loader) {
    std::call_once(loader.setUp, [&loader] {
        loader.Load();
        if (loader.thread.joinable()) loader.thread.join();
        loader.SetUp();
    });
}

}  // namespace

bool SetUpCurlIfLoaded() {
    Loader& loader = TheLoader();
    if (!loader.finished.load(std::memory_order_acquire)) return false;
    JoinAndSetUp(loader);
    return true;
}

const CurlLibrary* Curl(std::string& error) {
    LoadCurlSoon();
    Loader& loader = TheLoader();
    JoinAndSetUp(loader);
    if (!loader.loaded) {
        error = loader.error;
        return nullptr;
    }
    return &loader.library;
}

}  // namespace http::detail
