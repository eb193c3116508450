/*
 * Keeps the player's save record, loaded lazily through GameDataMgr, and applies the daily reset
 * to it. Dates are compared as yyyyMMdd integers, whose numeric order is also date order.
 */
#include "data/game_data.h"

#include "data/decimal_text.h"
#include "data/game_data_mgr.h"
#include "engine/app_context.h"

namespace parkour {

GameData& GameData::Instance() {
    return engine::AppContext::Current().Single<GameData>();
}

SaveData& GameData::Save() {
    if (save_) return *save_;
    auto& mgr = GameDataMgr::Instance();
    if (auto list = mgr.LoadJsonFile<SaveData>(); list && !list->empty()) {
        save_ = std::move(list->front());
        return *save_;
    }
    isFirst = true;
    save_ = FirstStartSave(engine::AppContext::Current().GetEngine().GetLocalDate().Today());
    // save_ must be filled before this call: WriteSave() calls Save() again, which would otherwise
    // come back to this branch and recurse.
    WriteSave();
    return *save_;
}

void GameData::WriteSave() {
    GameDataMgr::Instance().SaveJsonFile(std::vector<SaveData>{Save()});
}

bool ApplyDailyReset(SaveData& save, int today) {
    const auto last = ParseInt32(save.lastRefreshTime);
    if (!last) {
        engine::AppContext::Current().GetEngine().GetLog().Error(
            "SaveData.lastRefreshTime '" + save.lastRefreshTime +
            "' is not a date; resetting the daily gifts");
    } else if (*last >= today) {
        // With 20300105 stored, a today of 20300105 or 20300104 stops here, so a clock set back
        // resets nothing.
        return false;
    }
    save.lastRefreshTime = std::to_string(today);
    save.awardTimes = 0;
    return true;
}

bool RefreshGiftpacage(SaveData& save) {
    if (!ApplyDailyReset(save, engine::AppContext::Current().GetEngine().GetLocalDate().Today()))
        return false;
    GameDataMgr::Instance().SaveJsonFile(std::vector<SaveData>{save});
    return true;
}

}  // namespace parkour
