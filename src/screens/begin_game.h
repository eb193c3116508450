#pragma once

#include "engine/component.h"

namespace parkour {

/// The start-up object, placed in the start scene. Its creation hook prepares the UI and the
/// persistent objects (initUiInfos); its start hook, once every creation hook of the start scene
/// has run, opens the touch layer and then the privacy screen (no consent yet) or the splash
/// screen. Every view is created under this component's scene object.
class BeginGame : public engine::Component {
  public:
    /// The font set before the driver objects are made.
    static constexpr const char* SYSTEM_FONT = "Source Han Sans CN Normal";
    /// The default font every screen is built with: two font names separated by a comma.
    static constexpr const char* SCREEN_FONT = "江城圆体 500W,江城圆体 700W";
    /// The sound buttons play through EventBehaviour.
    static constexpr const char* BUTTON_SOUND = "Audio/click";

    /// The start-up object once its creation hook has run, else nullptr.
    static BeginGame* ins();

    /// Fonts, the driver object "GameDriver", the host receiver (only if there is none yet),
    /// the UI packages that windows need, and this object as the parent of every view.
    void initUiInfos();

  protected:
    void OnCreate() override { initUiInfos(); }
    void OnStart() override;
};

}  // namespace parkour
