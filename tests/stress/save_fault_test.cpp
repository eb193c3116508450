// The save writer under failing disks and power loss: each step of a write fails in turn with each
// error, and power is cut after each step with the unsynced data dropped. After every fault the old
// save is intact or the new one complete, and the game writes again at its next change.

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "data/game_data.h"
#include "data/game_data_mgr.h"
#include "data_fixture.h"

namespace parkour {
namespace {

namespace fs = std::filesystem;
using data_testing::DataTest;
using data_testing::kFirstStartFile;
using data_testing::Relaunch;

constexpr SaveWriteStep kSteps[] = {SaveWriteStep::CreateFolder, SaveWriteStep::OpenTemporary,
                                    SaveWriteStep::Write,        SaveWriteStep::Sync,
                                    SaveWriteStep::Rename,       SaveWriteStep::SyncFolder};

int GlodOn(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return nlohmann::json::parse(in)["enity"][0]["glod"].get<int>();
}

/// The files of a folder by name, as the disk holds them.
using Files = std::map<std::string, std::string>;
Files Snapshot(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = text.str();
    }
    return files;
}

class SaveFaultTest : public DataTest {
  protected:
    void SetUp() override { WriteSaveFile(kFirstStartFile); }
};

struct FaultCase {
    SaveWriteStep step;
    int error;
    bool shortWrite;
};

TEST_F(SaveFaultTest, EveryStepFailingWithEachErrorKeepsTheOldSaveOrTheNewOneAndTheNextWriteSucceeds) {
    std::vector<FaultCase> cases;
    for (auto step : kSteps)
        for (int error : {EIO, ENOSPC}) cases.push_back({step, error, false});
    cases.push_back({SaveWriteStep::Write, ENOSPC, true});

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << ", " << std::strerror(c.error)
                                        << (c.shortWrite ? ", short write" : ""));
        WriteSaveFile(kFirstStartFile);
        Relaunch launch(data.Path(), kToday);
        SaveData& save = GameData::Instance().Save();
        GameDataMgr::Instance().SetFaultInjector([&](SaveWriteStep at) { return at == c.step; }, c.error,
                                                 c.shortWrite);
        save.glod = 77;

        GameData::Instance().WriteSave();

        const std::string after = Read(SaveFile());
        if (c.step == SaveWriteStep::SyncFolder) {
            EXPECT_EQ(GlodOn(SaveFile()), 77) << "renamed into place before the folder sync";
        } else {
            EXPECT_EQ(after, kFirstStartFile) << "byte-identical old save";
        }
        EXPECT_TRUE(launch.log.HasError({"SaveData.json", std::strerror(c.error)}));
        EXPECT_THAT(testing_support::TemporariesOf(SaveFile()), testing::IsEmpty());
        EXPECT_EQ(GameData::Instance().Save().glod, 77) << "the record stays in memory";

        GameDataMgr::Instance().SetFaultInjector(nullptr);
        GameData::Instance().Save().glod = 78;
        GameData::Instance().WriteSave();
        EXPECT_EQ(GlodOn(SaveFile()), 78) << "the next change is written";
    }
}

TEST_F(SaveFaultTest, PowerLostAfterAnyStepLeavesALoadableOldOrNewSaveThatTheNextStartWritesOver) {
    // The disk as it is when each step begins: power lost there keeps what the steps before it did.
    std::vector<std::pair<SaveWriteStep, Files>> before;
    {
        Relaunch launch(data.Path(), kToday);
        GameData::Instance().Save().glod = 77;
        GameDataMgr::Instance().SetFaultInjector([&](SaveWriteStep at) {
            before.emplace_back(at, Snapshot(data.Path() / "Res"));
            return false;
        });
        GameData::Instance().WriteSave();
    }
    ASSERT_EQ(before.size(), std::size(kSteps));

    // What survives: data written but not yet synced may be dropped, wholly or in part, and a
    // rename not followed by the folder sync may be undone.
    std::vector<std::pair<std::string, Files>> survivors;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& [step, files] = before[i];
        const std::string name = "before step " + std::to_string(static_cast<int>(step));
        survivors.emplace_back(name, files);
        if (step == SaveWriteStep::Sync) {
            const auto temporary = std::find_if(files.begin(), files.end(), [](const auto& file) {
                return file.first.starts_with("SaveData.json.tmp.");
            });
            ASSERT_NE(temporary, files.end());
            const std::string full = temporary->second;
            for (std::size_t length : {std::size_t{0}, full.size() / 2, full.size() - 1}) {
                Files dropped = files;
                dropped[temporary->first] = full.substr(0, length);
                survivors.emplace_back(name + ", temporary cut to " + std::to_string(length), dropped);
            }
        }
        if (step == SaveWriteStep::SyncFolder) survivors.emplace_back(name + ", rename undone", before[i - 1].second);
    }
    survivors.emplace_back("after the last step", Snapshot(data.Path() / "Res"));

    for (const auto& [name, files] : survivors) {
        SCOPED_TRACE(name);
        testing_support::TempDir disk;
        for (const auto& [file, text] : files) disk.Write("Res/" + file, text);
        Relaunch launch(disk.Path(), kToday);

        const int glod = GameData::Instance().Save().glod;

        EXPECT_TRUE(glod == 0 || glod == 77) << glod;
        EXPECT_FALSE(GameData::Instance().isFirst);
        EXPECT_FALSE(fs::exists(disk.Path() / "Res/SaveData.json.corrupt"));
        GameData::Instance().Save().glod = 5;
        GameData::Instance().WriteSave();
        EXPECT_EQ(GlodOn(disk.Path() / "Res/SaveData.json"), 5);
        EXPECT_THAT(testing_support::TemporariesOf(disk.Path() / "Res/SaveData.json"), testing::IsEmpty())
            << "the stale temporary is gone";
    }
}

}  // namespace
}  // namespace parkour
