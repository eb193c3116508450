/*
 * Ties a field to a catalogue text: the key and arguments are kept, so the string can be resolved
 * again, and the generation stored with it dates the result.
 */
#include "engine/app_context.h"
#include "ui/widgets.h"

namespace ui {

void TextField::SetText(LocalText text) {
    catalogue_ = &engine::AppContext::Current().Single<TextCatalogue>();
    local_ = std::move(text);
    // Comes last because it dereferences both members set above.
    TakeLocalText();
}

void TextField::TakeLocalText() const {
    text_ = catalogue_->Resolve(*local_);
    generation_ = catalogue_->Generation();
}

}  // namespace ui
