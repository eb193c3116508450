#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/app_context.h"
#include "net/net_mgr.h"
#include "view/game_driver.h"

namespace parkour {

/// The request entry points of the persistent driver object: each starts NetMgr's routine for
/// the request on GameDriver and returns at once; the routine runs across frames. The
/// `showLoading` flag is accepted and has no effect. With no driver the request is not sent
/// (logged).
namespace game_driver {

namespace detail {
inline void Start(engine::Routine routine, const std::string& path) {
    GameDriver* driver = GameDriver::Ins();
    if (!driver) {
        engine::AppContext::Current().GetEngine().GetLog().Error("no GameDriver to run the request of " + path);
        return;
    }
    driver->StartRoutine(std::move(routine));
}
}  // namespace detail

template <class T>
void RequestInfoPost(const std::string& path, http::FormFields form, std::function<void()> callback,
                     bool /*showLoading*/ = false) {
    detail::Start(NetMgr::Ins().RequestInfoPost<T>(path, std::move(form), std::move(callback)), path);
}

template <class T>
void RequestInfoPostList(const std::string& path, http::FormFields form, std::function<void()> callback,
                         bool /*showLoading*/ = false) {
    detail::Start(NetMgr::Ins().RequestInfoListPost<T>(path, std::move(form), std::move(callback)), path);
}

/// The distance tasks' "code/draw".
template <class T>
void RequestInfoPost(const std::string& path, http::FormFields form, std::function<void(T)> callback) {
    detail::Start(NetMgr::Ins().RequestInfoPostCbInfo<T>(path, std::move(form), std::move(callback)), path);
}

template <class T>
void RequestInfoPostHaveData(const std::string& path, http::FormFields form, std::function<void(T)> callback,
                             bool /*showLoading*/ = false) {
    detail::Start(NetMgr::Ins().RequestInfoPostCbInfo<T>(path, std::move(form), std::move(callback)), path);
}

/// The main screen's "config/list".
template <class T>
void RequestInfoGet(const std::string& path, std::function<void(T)> callback) {
    detail::Start(NetMgr::Ins().RequestInfoGet<T>(path, std::move(callback)), path);
}

}  // namespace game_driver

}  // namespace parkour
