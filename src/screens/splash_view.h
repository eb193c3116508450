#pragma once

#include "engine/routine.h"
#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The splash screen. One second after each show it asks the host for the splash ad and the
/// channel login; the host's answer replaces it with the main screen.
class SplashView : public BaseView {
  public:
    static ViewAttr Attr();

    /// Starts the splash routine.
    void InitData() override;

    /// Waits 1 s, then PlaySplashAd and OnLogin. It runs on this view, so hiding or releasing
    /// the view before the second is over sends neither.
    engine::Routine ShowSplash();

    /// Only the start shows the splash: once it is released, its own pictures may go.
    void OnDestroy() override;
};

}  // namespace parkour
