#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The privacy-consent screen: shown at a first start, and opened again from the main screen
/// (with a NormalInfo of type 1) to read the terms once more.
///
/// Pages of "c1": 0 the consent page, 1 the user agreement, 2 the privacy policy, 3 the terms
/// as read again later (with the close button "n1").
class PrivacyView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
    void InitEvent() override;
    /// The selected page stays as it is.
    void InitData() override {}
    /// Opened as a pop-up: the open animation, then page 0 for type 0 or page 3 (closable with
    /// "n1") for any other type.
    void InitData(const std::any& data) override;

    /// The player declines: the game quits at once and nothing is saved.
    void OnClickCannel();
    /// The player agrees: the host is told, the splash screen comes, then the consent is saved.
    void OnClickContinue();
    void OnClickText1() { SwitchController(1); }
    void OnClickText2() { SwitchController(2); }
    void OnClickKonw() { SwitchController(0); }
};

}  // namespace parkour
