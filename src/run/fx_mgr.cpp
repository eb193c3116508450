/*
 * Puts instantiated effect templates into UI graph holders. CreateEffect is the scale 1 case of
 * CreateEffectWithScale, which makes a holder and adds it to the parent; both that route and the
 * one with an existing holder end in Fill, which does the loading, scaling, depth and timed
 * removal.
 */
#include "run/fx_mgr.h"

#include "data/url_util.h"
#include "engine/app_context.h"
#include "frame/auto_destroy.h"
#include "ui/graph_holder.h"
#include "ui/ui_component.h"

namespace parkour {

FXMgr::FXMgr(engine::AppContext& context) : engine_(context.GetEngine()) {}

FXMgr& FXMgr::Ins() { return engine::AppContext::Current().Single<FXMgr>(); }

std::shared_ptr<ui::GraphHolder> FXMgr::CreateEffect(ui::UiComponent& parent, float x, float y, float z,
                                                     std::string_view name, float time, int index) {
    return CreateEffectWithScale(parent, x, y, z, name, 1.0f, time, index);
}

std::shared_ptr<ui::GraphHolder> FXMgr::CreateEffectWithScale(ui::UiComponent& parent, float x, float y, float z,
                                                              std::string_view name, float scale, float time,
                                                              int index) {
    auto holder = std::make_shared<ui::GraphHolder>();
    if (index < 0) {
        parent.AddChild(holder);
    } else {
        parent.AddChildAt(holder, index);
    }
    Fill(*holder, x, y, z, name, scale, time);
    // The holder is returned, and stays in the parent, even when Fill found no template, so a
    // non-null result does not prove that an effect is showing.
    return holder;
}

void FXMgr::CreateEffectWithGGraph(ui::GraphHolder& holder, float x, float y, float z, std::string_view name,
                                   int scale, float time) {
    Fill(holder, x, y, z, name, static_cast<float>(scale), time);
}

void FXMgr::Fill(ui::GraphHolder& holder, float x, float y, float z, std::string_view name, float scale,
                 float time) {
    holder.SetPosition({x, y});
    // A missing template is logged by the loader; the holder then shows nothing.
    auto effect = engine_.GetTemplates().Instantiate(UrlUtil::GetGFXUrl(name));
    if (!effect) return;
    auto wrapper = std::make_shared<ui::ObjectWrapper>(effect);
    holder.SetWrapper(wrapper);
    effect->GetTransform().SetLocalScale(glm::vec3(scale));
    // The present local x and y are kept; only the depth is replaced.
    glm::vec3 local = effect->GetTransform().LocalPosition();
    local.z = z;
    effect->GetTransform().SetLocalPosition(local);
    // With a time of zero or less no remover is added, and the effect stays until something else
    // removes it. Otherwise the remover gets the same wrapper that the holder shows.
    if (time > 0) {
        if (auto remover = effect->AddComponent<AutoDestroy>()) {
            remover->duration = time;
            remover->goWrapper = wrapper;
        }
    }
}

}  // namespace parkour
