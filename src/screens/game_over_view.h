#pragma once

#include <any>

#include "view/base_view.h"
#include "view/view_attr.h"

namespace ui {
class TextField;
}

namespace parkour {

struct NormalInfo;

/// The game-over pop-up of the role preview run: the distance it was opened with (a NormalInfo
/// whose index is the distance) beside the best distance, and a restart ("n9") that sends the
/// preview back to its start page through GAME_RESTART.
class GameOverView : public BaseView {
  public:
    static ViewAttr Attr();

    /// Child "n14": the save's best distance followed by "M".
    ui::TextField* maxNumText = nullptr;
    /// Child "n17": the distance shown followed by "M".
    ui::TextField* numText = nullptr;

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;
    /// `data` is a NormalInfo.
    void InitData(const std::any& data) override;
    /// Hides with the close animation and raises GAME_RESTART.
    void Restart();

  private:
    void Fill(const NormalInfo& info);
};

}  // namespace parkour
