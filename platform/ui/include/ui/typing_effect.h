#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/routine.h"

namespace ui {

class TextField;

/// Types a text field's text out one character (UTF-8 code point) at a time. Made with
/// std::make_shared: a running PrintAll keeps its effect alive.
///
///     effect.Start();                                       // remembers the text, clears the field
///     host.StartRoutine(effect.PrintAll(0.1f, [] { ... }));  // one character per 0.1 s, then the callback
///     effect.ShowAll();                                     // or everything at once
class TypingEffect : public std::enable_shared_from_this<TypingEffect> {
public:
    explicit TypingEffect(TextField& field);

    void Start();
    /// Adds the next character; false once the whole text shows.
    bool Print();
    /// Prints one character per interval (divided by the speed factor) until done, then calls
    /// `done`. An interval of 0 or less prints the rest at once; the interval may change while
    /// it runs.
    engine::Routine PrintAll(float interval, std::function<void()> done);
    /// Shows the whole text now; a running PrintAll finishes at its next step.
    void ShowAll();

    float PrintInterval() const { return interval_; }
    void SetPrintInterval(float interval) { interval_ = interval; }
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed > 0 ? speed : 1; }
    bool Printing() const { return started_ && printed_ < full_.size(); }
    TextField* Field() const;

private:
    std::weak_ptr<TextField> field_;
    std::string full_;
    std::size_t printed_ = 0;  // bytes of full_ shown
    bool started_ = false;
    float interval_ = 0.1f;
    float speed_ = 1;
};

}  // namespace ui
