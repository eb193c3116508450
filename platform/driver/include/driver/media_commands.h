#pragma once

namespace engine {
class AppContext;
}

namespace driver {

class ScriptDriver;

/// Adds `touch X Y`, `key NAME SECONDS` and `dump render` to the driver, and prints every sound played or
/// stopped as {"kind":"sound","source":...,"action":"play"|"stop","clip":...} through a
/// recording audio device. Sound lines stop when this goes, so keep it no longer than the driver
/// (the scene's destroy hooks may still play or stop sounds after the driver has gone).
class MediaCommands {
public:
    MediaCommands(ScriptDriver& driver, engine::AppContext& context);
    ~MediaCommands();
    MediaCommands(const MediaCommands&) = delete;
    MediaCommands& operator=(const MediaCommands&) = delete;

private:
    engine::AppContext& context_;
};

}  // namespace driver
