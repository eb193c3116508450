#pragma once

#include <curl/curl.h>

#include <string>

namespace http::detail {

/// libcurl's entry points, found when the library is loaded. The game links no part of libcurl:
/// it and its thirty libraries (TLS, Kerberos, LDAP, SSH and more) are loaded on a thread of their
/// own when the first HTTP client is made, so that a start that sends nothing (--help, most tests)
/// never loads them and one that does (the main screen asks for its config list) does not wait
/// for them on the main thread.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_escape) easyEscape = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_strerror) multiStrerror = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_strerror) urlStrerror = nullptr;
};

/// Starts loading libcurl in the background, once a process; later calls do nothing. Cheap: the
/// caller never waits.
void LoadCurlSoon();

/// Where the load started by LoadCurlSoon has ended, runs curl's global set-up on the calling
/// thread (once) and returns true; else returns false at once. Never waits for the load.
bool SetUpCurlIfLoaded();

/// libcurl, loaded and set up: waits for the load started by LoadCurlSoon (starting it first if
/// nobody has), then runs curl's global set-up on the calling thread. nullptr when it could not
/// be loaded or set up; then `error` says why.
const CurlLibrary* Curl(std::string& error);

}  // namespace http::detail
