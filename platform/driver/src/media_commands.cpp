#include "driver/media_commands.h"

#include <memory>

#include "driver/render_dump.h"
#include "driver/script_driver.h"
#include "engine/app_context.h"
#include "engine/audio.h"
#include "engine/input.h"

namespace driver {

namespace {

// Key names come from scripts: plain printable words, so that nothing odd reaches the input state.
bool IsKeyName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name) {
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

}  // namespace

MediaCommands::MediaCommands(ScriptDriver& driver, engine::AppContext& context) : context_(context) {
    AddRenderDumpKey(driver, context);
    context.Single<engine::AudioSystem>().SetDevice(
        std::make_unique<engine::RecordingAudioDevice>([&driver](const engine::SoundEvent& event) {
            driver.Emit({{"kind", "sound"}, {"source", event.source}, {"action", event.action}, {"clip", event.clip}});
        }));

    // Down in one frame, up in the next: the game sees a press and a release, as from a finger.
    driver.AddCommand("touch", [&driver, &context](const CommandLine& c) {
        c.ExpectAtMost(2);
        const auto x = static_cast<float>(ParseNumber(c.Arg(0, "X"), "X"));
        const auto y = static_cast<float>(ParseNumber(c.Arg(1, "Y"), "Y"));
        auto& input = context.Single<engine::Input>();
        input.QueuePointerDown({x, y});
        driver.RunFrame();
        input.QueuePointerUp({x, y});
        driver.RunFrame();
    });

    // Held from the next frame for SECONDS of game time (at least one frame), released in the
    // frame after.
    driver.AddCommand("key", [&driver, &context](const CommandLine& c) {
        c.ExpectAtMost(2);
        const std::string& name = c.Arg(0, "NAME");
        if (!IsKeyName(name)) throw ScriptError("key: '" + name + "' is not a key name");
        const double seconds = ParseNumber(c.Arg(1, "SECONDS"), "the time to hold the key");
        if (seconds < 0) throw ScriptError("key: the time cannot be negative");
        auto& input = context.Single<engine::Input>();
        auto& engine = context.GetEngine();
        input.QueueKey(name, true);
        driver.RunFrame();
        const double until = engine.GetClock().UnscaledTime() - engine.GetClock().UnscaledDeltaTime() + seconds;
        // Frame times add up with rounding: a millionth of a frame short counts as arrived.
        while (engine.GetClock().UnscaledTime() + 1e-9 < until && !driver.ExitRequested()) driver.RunFrame();
        input.QueueKey(name, false);
        driver.RunFrame();
    });
}

MediaCommands::~MediaCommands() { context_.Single<engine::AudioSystem>().SetDevice(nullptr); }

}  // namespace driver
