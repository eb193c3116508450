#pragma once

#include <vector>

#include "data/system_config.h"
#include "view/base_view.h"
#include "view/view_attr.h"

namespace ui {
class UiComponent;
class VirtualList;
}  // namespace ui

namespace parkour {

/// Three poster pages of the partner game and a button to its store or download page. The
/// links come from the server's configuration list handed in by the opener: entry 0 for the
/// first page, entry 1 for the other two. The page is kept between showings.
class PosterView : public BaseView {
  public:
    static ViewAttr Attr();

    static constexpr int POSTER_COUNT = 3;

    /// The configuration list the opener passed.
    std::vector<SystemConfig> configs;
    /// Child "n0": one row per poster, one row tall, scrolled to the page shown.
    ui::VirtualList* list = nullptr;

    void InitUI() override;
    void InitEvent() override;
    /// data: the configuration list (std::vector<SystemConfig>).
    void InitData(const std::any& data) override;
    /// Without a payload: the list GameData holds, if any.
    void InitData() override;
    /// Keeps the page within the posters, and the list on the page shown.
    void SwitchController(int index) override;

    void OnClickNext();
    void OnClickPre();
    void OnClickGoto();

    /// The page shown, 0 to POSTER_COUNT - 1.
    int Page() const;

  private:
    void ShowPosters(std::vector<SystemConfig> list);
    void RenderPoster(int index, ui::UiComponent& row);
};

}  // namespace parkour
