#pragma once

#include <functional>

namespace parkour {

class BaseView;

/// The main screen's entries to runs that are not a run of their own: today's run ("n40"),
/// whose road is drawn from the date, and the race against the best run kept ("n41", shown
/// only while there is one), on its road with its ghost beside the runner.
class ReplayEntries {
public:
    /// Wires the two buttons of `main`; `start` opens the run screen as the start button does.
    static void Wire(BaseView& main, std::function<void()> start);
    /// The main screen is shown again: the race button shows whether a best run is kept, and a
    /// ghost of the run before is put away.
    static void Refresh(BaseView& main);

    /// What the buttons do, without the run screen.
    static void PrepareDailyRun();
    /// False when no best run can be raced (none kept, or one of other tables).
    static bool PrepareRace();
};

}  // namespace parkour
