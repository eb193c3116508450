#pragma once

namespace driver {
class ScriptDriver;
}

namespace parkour {

/// `dump admgr`: {adType, adIndex}.
void AddHostDumpKeys(driver::ScriptDriver& driver);

}  // namespace parkour
