#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine_fixture.h"
#include "temp_dir.h"

namespace data_testing {

/// A fresh context whose persistent data folder is an empty folder of its own and whose date is
/// fixed at the fifth of March 2026.
class DataTest : public testing_support::EngineTest {
  protected:
    static constexpr int kToday = 20260305;

    DataTest() {
        engine().GetDataFolder().SetPath(data.Path());
        engine().GetLocalDate().Fix(kToday);
    }

    std::filesystem::path SaveFile() const { return data.Path() / "Res" / "SaveData.json"; }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteSaveFile(const std::string& text) const { data.Write("Res/SaveData.json", text); }

    testing_support::TempDir data;
};

/// Another launch of the game over the same data folder, inside a test.
struct Relaunch {
    Relaunch(const std::filesystem::path& dataFolder, int today) : context(testing_support::TestConfig()) {
        log.AllowErrorIf(testing_support::IsGameTrace);
        log.Attach(context.GetEngine().GetLog());
        context.GetEngine().GetDataFolder().SetPath(dataFolder);
        context.GetEngine().GetLocalDate().Fix(today);
    }
    ~Relaunch() {
        context.GetEngine().Shutdown();
        log.CheckHeard();
    }
    testing_support::LogRecorder log;  // outlives the context
    engine::AppContext context;
};

/// The file a first start on kToday writes, byte for byte.
inline const std::string kFirstStartFile =
    R"({"enity":[{"maxDistance":0,"glod":0,"activationCode":"","actorId":1,"skinId":20010,"getActor":"1",)"
    R"("getSkin":"20010","awardTimes":0,"lastRefreshTime":"20260305","task":"","getAdTask":"","type":0,)"
    R"("privacyType":0}]})"
    "\n";

}  // namespace data_testing
