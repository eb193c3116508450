#pragma once

namespace engine {
class AppContext;
}

namespace parkour {

/// An empty single instance; nothing in the game uses it.
class DataMgr {
  public:
    static DataMgr& Ins();
};

}  // namespace parkour
