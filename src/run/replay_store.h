#pragma once

#include <filesystem>
#include <optional>

#include "run/replay.h"

namespace engine {
class AppContext;
}

namespace parkour {

class GameMgr;

/// Keeps the last run and the best run (by distance) as replay files in the replays folder
/// beside the save, written durably each time a run comes to an end (a revival that follows
/// writes the longer run again). Never while a replay is played back.
class ReplayStore {
public:
    explicit ReplayStore(engine::AppContext& context) : context_(context) {}

    static std::filesystem::path FolderIn(const std::filesystem::path& dataFolder) { return dataFolder / "replays"; }
    std::filesystem::path Folder() const;
    std::filesystem::path LastPath() const { return Folder() / "last.replay"; }
    std::filesystem::path BestPath() const { return Folder() / "best.replay"; }
    /// The best daily run of a local date (yyyyMMdd), one file a day.
    std::filesystem::path DailyPath(int date) const;

    /// The replay kept at `path` when it can be played with this game's tables; nothing when it
    /// is missing (silently) or cannot (one log line).
    std::optional<Replay> Load(const std::filesystem::path& path) const;
    /// The distance of the best daily run of `date`, if one was kept.
    std::optional<int> DailyBest(int date) const;

    /// The run of `gameMgr` as it stands, with the inputs recorded so far.
    Replay Record(const GameMgr& gameMgr) const;
    /// A run came to an end (a failure, revivals may follow): keeps it, or while a replay is
    /// played back, notes where the played run ended instead.
    void OnRunEnded(const GameMgr& gameMgr);
    /// Where the run played back last came to an end, taken at the same point of the tick as a
    /// recording's result.
    const std::optional<RunResult>& PlayedEnd() const { return playedEnd_; }

private:
    bool Write(const std::filesystem::path& path, const Replay& replay);

    engine::AppContext& context_;
    std::optional<int> bestDistance_;
    std::optional<RunResult> playedEnd_;
};

}  // namespace parkour
