#pragma once

namespace driver {
class ScriptDriver;
}

namespace parkour {

/// `dump configs`: the server's configuration list as received, or null before any.
void AddNetDumpKeys(driver::ScriptDriver& driver);

}  // namespace parkour
