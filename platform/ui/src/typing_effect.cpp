/*
 * Reveals a text field's text one UTF-8 sequence at a time. Start takes the field's current text
 * as the full text and blanks the field, Print lengthens the visible prefix, and PrintAll repeats
 * Print with pauses in between. The field is held weakly, so Start, Print and ShowAll do nothing
 * once it is gone.
 */
#include "ui/typing_effect.h"

#include "ui/widgets.h"

namespace ui {

namespace {
// Length of the UTF-8 sequence starting with `lead`; a stray byte counts as one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

TypingEffect::TypingEffect(TextField& field)
    : field_(std::static_pointer_cast<TextField>(field.shared_from_this())) {}

TextField* TypingEffect::Field() const { return field_.lock().get(); }

void TypingEffect::Start() {
    auto field = field_.lock();
    if (!field) return;
    full_ = field->Text();
    printed_ = 0;
    started_ = true;
    field->SetText("");
}

bool TypingEffect::Print() {
    auto field = field_.lock();
    if (!field || !started_ || printed_ >= full_.size()) return false;
    // Capped so that a cut-off last sequence cannot run past the end. "é!" is 3 bytes: printed_
    // goes 0, 2, 3.
    printed_ = std::min(full_.size(), printed_ + SequenceLength(static_cast<unsigned char>(full_[printed_])));
    field->SetText(full_.substr(0, printed_));
    return printed_ < full_.size();
}

engine::Routine TypingEffect::PrintAll(float interval, std::function<void()> done) {
    // Keeps the effect alive while the coroutine is suspended.
    const auto self = shared_from_this();
    interval_ = interval;
    if (!started_) Start();
    while (Print()) {
        if (interval_ <= 0) continue;
        co_await engine::WaitSeconds{interval_ / speed_};
    }
    if (done) done();
}

void TypingEffect::ShowAll() {
    auto field = field_.lock();
    if (!field || !started_) return;
    // A running PrintAll then finds nothing left to print, stops and still calls done.
    printed_ = full_.size();
    field->SetText(full_);
}

}  // namespace ui
