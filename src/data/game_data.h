#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/save_data.h"
#include "data/system_config.h"

namespace parkour {

class Role;
class GameMgr;

/// The one place through which the game finds its live state: the current runner, the run
/// manager, the server's configuration list and the player's save record. It points at scene
/// components without owning them; a destroyed one reads as null.
class GameData {
  public:
    static GameData& Instance();

    /// True in the launch that created a fresh save record; the main screen clears it.
    bool isFirst = false;
    /// The server's configuration list; nothing until a reply has been accepted.
    std::optional<std::vector<SystemConfig>> configs;

    std::shared_ptr<Role> GetRole() const { return role_.lock(); }
    void SetRole(std::shared_ptr<Role> role) { role_ = std::move(role); }
    std::shared_ptr<GameMgr> GetGameMgr() const { return gameMgr_.lock(); }
    void SetGameMgr(std::shared_ptr<GameMgr> gameMgr) { gameMgr_ = std::move(gameMgr); }

    /// The player's record, loaded on first access (or created with the first-start values,
    /// written at once, and isFirst set); every later access returns the same object, which
    /// callers change in place and then write with WriteSave().
    SaveData& Save();
    /// Writes the whole record to the save file.
    void WriteSave();

  private:
    std::weak_ptr<Role> role_;
    std::weak_ptr<GameMgr> gameMgr_;
    std::optional<SaveData> save_;
};

/// The daily reset, run once when the run manager is created: on a date later than
/// lastRefreshTime, awardTimes becomes 0 and lastRefreshTime today, and the record is written.
/// Returns whether it reset. An unreadable lastRefreshTime counts as long ago (logged).
bool RefreshGiftpacage(SaveData& save);
/// The same rule without writing, for a given `today` (yyyyMMdd).
bool ApplyDailyReset(SaveData& save, int today);

}  // namespace parkour
