/*
 * Adds the "admgr" dump key, whose callback reads the AdMgr singleton at each dump, not at
 * registration.
 */
#include "host/host_dump.h"

#include <nlohmann/json.hpp>

#include "driver/script_driver.h"
#include "host/ad_mgr.h"

namespace parkour {

void AddHostDumpKeys(driver::ScriptDriver& driver) {
    driver.AddDumpKey("admgr", [] {
        const auto& adMgr = AdMgr::Instance();
        return nlohmann::ordered_json{{"adType", adMgr.adType}, {"adIndex", adMgr.adIndex}};
    });
}

}  // namespace parkour
