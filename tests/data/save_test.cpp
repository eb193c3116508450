// The save record: first start, loading, the file format, set-aside of broken files, atomic
// writes and the daily reset.

#include <gmock/gmock.h>

#include "data/game_data.h"
#include "data/game_data_mgr.h"
#include "data_fixture.h"

namespace parkour {
namespace {

namespace fs = std::filesystem;
using data_testing::DataTest;
using data_testing::kFirstStartFile;
using testing::HasSubstr;

// Drives the save record through GameData over a temporary data folder and compares the record,
// the bytes on disk and the logged errors. The first Save() call reads the file or makes a
// first-start record; later calls return that same object, and WriteSave() puts its present state
// on disk. A test therefore has to place its file before the first Save(). Tests that loop over
// cases open a Relaunch for each, so that every case loads afresh. Failing writes are staged with
// a fault injector on GameDataMgr, which picks the step that fails.
class SaveTest : public DataTest {
  protected:
    GameData& game() { return GameData::Instance(); }

    // Counts error lines whose whole text is the path. Messages that merely contain the path are
    // not counted, so the result is the number of times the file was read.
    std::size_t PathTraceCount() const {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            n += line.level == engine::LogLevel::Error && line.text == SaveFile().string();
        return n;
    }
};

TEST_F(SaveTest, FirstStartWithoutResFolderCreatesItWritesTheDefaultsAndSetsIsFirst) {
    // Makes sure the folder is really absent, since otherwise the test would not show that Save()
    // creates it.
    ASSERT_FALSE(fs::exists(data.Path() / "Res"));

    SaveData& save = game().Save();

    EXPECT_TRUE(game().isFirst);
    EXPECT_EQ(save, FirstStartSave(kToday));
    EXPECT_EQ(save.lastRefreshTime, "20260305") << "month and day carry a leading zero";
    EXPECT_EQ(Read(SaveFile()), kFirstStartFile) << "key order, one compact line and a line break";
    EXPECT_EQ(PathTraceCount(), 1u) << "the path is traced at error level when the file is read";
}

TEST_F(SaveTest, SaveReturnsTheSameRecordAndReadsTheFileOnce) {
    WriteSaveFile(
        R"({"enity":[{"maxDistance":120,"glod":55,"activationCode":"2,AB12;","actorId":2,"skinId":20020,)"
        R"("getActor":"1,2","getSkin":"20010,20020","awardTimes":3,"lastRefreshTime":"20260301",)"
        R"("task":"1,","getAdTask":"3,1;","type":1,"privacyType":1}]})");

    SaveData& first = game().Save();
    SaveData& second = game().Save();

    // Compares addresses, not contents: changes made through one reference must be visible through
    // the other.
    EXPECT_EQ(&first, &second);
    EXPECT_FALSE(game().isFirst);
    EXPECT_EQ(first.glod, 55);
    EXPECT_EQ(first.getSkin, "20010,20020");
    EXPECT_EQ(first.getAdTask, "3,1;");
    EXPECT_EQ(PathTraceCount(), 1u);
    EXPECT_EQ(log.ErrorCount(), 1u) << "a sound file reports nothing but the trace";
}

TEST_F(SaveTest, AnEmptyFileOrAnEmptyListIsAFirstStartAndIsOverwritten) {
    // A file of zero bytes and a valid wrapper with no records are treated alike.
    for (const char* stored : {"", R"({"enity":[]})"}) {
        SCOPED_TRACE(stored);
        data_testing::Relaunch launch(data.Path(), kToday);
        WriteSaveFile(stored);

        EXPECT_EQ(GameData::Instance().Save(), FirstStartSave(kToday));
        EXPECT_TRUE(GameData::Instance().isFirst);
        EXPECT_EQ(Read(SaveFile()), kFirstStartFile);
        // This is what separates an empty save from a broken one, which is copied aside before it
        // is replaced.
        EXPECT_FALSE(fs::exists(SaveFile().string() + ".corrupt")) << "nothing there worth keeping";
    }
}

TEST_F(SaveTest, OfTwoStoredRecordsTheFirstWinsAndTheNextWriteKeepsOnlyIt) {
    WriteSaveFile(
        R"({"enity":[)"
        R"({"maxDistance":1,"glod":10,"activationCode":"","actorId":1,"skinId":20010,"getActor":"1",)"
        R"("getSkin":"20010","awardTimes":0,"lastRefreshTime":"20260305","task":"","getAdTask":"","type":0,"privacyType":1},)"
        R"({"maxDistance":2,"glod":20,"activationCode":"","actorId":1,"skinId":20010,"getActor":"1",)"
        R"("getSkin":"20010","awardTimes":0,"lastRefreshTime":"20260305","task":"","getAdTask":"","type":0,"privacyType":1}]})");

    EXPECT_EQ(game().Save().glod, 10);
    // Changes the record in memory only; the file keeps both stored records until WriteSave()
    // runs.
    game().Save().glod = 11;
    game().WriteSave();

    const auto stored = nlohmann::json::parse(Read(SaveFile()));
    ASSERT_EQ(stored["enity"].size(), 1u);
    EXPECT_EQ(stored["enity"][0]["glod"], 11);
}

TEST_F(SaveTest, ASaveThatCannotBeParsedIsKeptAsideAndTheGameStartsAfresh) {
    // In order: cut-off JSON, a bare array, an object in place of the list, a number in place of a
    // record, and a wrapper without the "enity" key.
    for (const char* broken : {R"({"enity":[{"glod":5)", "[1,2]", R"({"enity":{"glod":5}})",
                               R"({"enity":[7]})", R"({"other":[]})"}) {
        SCOPED_TRACE(broken);
        data_testing::Relaunch launch(data.Path(), kToday);
        // Removes the copy left by the previous round. Otherwise the plain .corrupt name would be
        // taken and the check below would read the older text.
        fs::remove(SaveFile().string() + ".corrupt");
        WriteSaveFile(broken);

        EXPECT_EQ(GameData::Instance().Save(), FirstStartSave(kToday));

        EXPECT_TRUE(GameData::Instance().isFirst);
        // The copy holds the original bytes unchanged, so nothing of the player's file is lost.
        EXPECT_EQ(Read(SaveFile().string() + ".corrupt"), broken);
        EXPECT_EQ(Read(SaveFile()), kFirstStartFile);
        EXPECT_TRUE(launch.log.HasError({"SaveData.json", "kept as", ".corrupt"}));
    }
}

TEST_F(SaveTest, ACorruptCopyAlreadyAsideIsNotOverwritten) {
    // Occupies the first two names for a set-aside file. The plain suffix is taken, then the one
    // with today's date, so the new copy has to end in -2.
    data.Write("Res/SaveData.json.corrupt", "older");
    data.Write("Res/SaveData.json.corrupt.20260305", "old");
    WriteSaveFile("{broken");

    game().Save();

    EXPECT_EQ(Read(SaveFile().string() + ".corrupt"), "older");
    EXPECT_EQ(Read(SaveFile().string() + ".corrupt.20260305"), "old");
    EXPECT_EQ(Read(SaveFile().string() + ".corrupt.20260305-2"), "{broken");
    EXPECT_TRUE(log.HasError({"is not valid JSON", "kept as", ".corrupt.20260305-2"}));
}

TEST_F(SaveTest, AWrongTypedOrMissingFieldTakesItsFirstStartValueWithOneLinePerField) {
    // A fraction and a quoted number are not accepted as integers, nor a number as a string;
    // 4294967296 is 2^32, one more than 32 bits can hold, and "task" is left out altogether.
    WriteSaveFile(
        R"({"enity":[{"maxDistance":2.5,"glod":"12","activationCode":"","actorId":4,"skinId":20040,)"
        R"("getActor":5,"getSkin":"20010,20040","awardTimes":4294967296,"lastRefreshTime":"20260301",)"
        R"("getAdTask":"","type":1,"privacyType":1,"extra":true}]})");

    const SaveData& save = game().Save();

    EXPECT_FALSE(game().isFirst) << "the record itself was read";
    EXPECT_EQ(save.maxDistance, 0);
    EXPECT_EQ(save.glod, 0);
    EXPECT_EQ(save.getActor, "1");
    EXPECT_EQ(save.awardTimes, 0) << "beyond 32 bits";
    EXPECT_EQ(save.task, "");
    EXPECT_EQ(save.actorId, 4);
    EXPECT_EQ(save.getSkin, "20010,20040");
    EXPECT_EQ(save.privacyType, 1);
    // The log matters as much as the values: 2^32 cut to 32 bits would also give 0 for awardTimes,
    // and only the logged line shows that the field was rejected.
    for (const char* field : {"maxDistance", "glod", "getActor", "awardTimes", "task"}) {
        EXPECT_TRUE(log.HasError({"SaveData", field, "first-start value"})) << field;
    }
    // The unknown member "extra" adds no line, and neither do the fields that were read properly.
    EXPECT_EQ(log.ErrorCount(), 1u + 5u) << "the trace and one line per bad field";
    EXPECT_FALSE(fs::exists(SaveFile().string() + ".corrupt"));
}

TEST_F(SaveTest, AWriteInterruptedAtAnyStepBeforeTheRenameLeavesTheOldSaveAndNoTemporaryFile) {
    // SyncFolder is left out because it comes after the rename, when the new file is already in
    // place; the next test covers it.
    for (auto step :
         {SaveWriteStep::OpenTemporary, SaveWriteStep::Write, SaveWriteStep::Sync, SaveWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        data_testing::Relaunch launch(data.Path(), kToday);
        WriteSaveFile(kFirstStartFile);
        auto& save = GameData::Instance().Save();
        // The injector is asked at each step and makes the write fail where it returns true.
        GameDataMgr::Instance().SetFaultInjector([step](SaveWriteStep at) { return at == step; });
        save.glod = 99;

        GameData::Instance().WriteSave();

        EXPECT_EQ(Read(SaveFile()), kFirstStartFile);
        // A failed write has to clear up its own temporary file, also when it got as far as the
        // rename.
        EXPECT_THAT(testing_support::TemporariesOf(SaveFile()), testing::IsEmpty());
        EXPECT_TRUE(launch.log.HasError({"SaveData.json", "previous save is kept"}));

        // A null injector turns the faults off again. The record in memory still holds 99, so the
        // retry needs no second edit.
        GameDataMgr::Instance().SetFaultInjector(nullptr);
        GameData::Instance().WriteSave();
        EXPECT_EQ(nlohmann::json::parse(Read(SaveFile()))["enity"][0]["glod"], 99)
            << "the next write goes through";
    }
}

TEST_F(SaveTest, AFailedFolderSyncKeepsTheNewSaveAndIsLogged) {
    // Writes the first-start file before the fault is set, so that only the later WriteSave() runs
    // into it.
    game().Save();
    GameDataMgr::Instance().SetFaultInjector(
        [](SaveWriteStep at) { return at == SaveWriteStep::SyncFolder; });
    game().Save().glod = 5;

    game().WriteSave();

    // The rename had already happened when the folder sync failed, so the file holds the new value
    // and the error is only reported.
    EXPECT_EQ(nlohmann::json::parse(Read(SaveFile()))["enity"][0]["glod"], 5);
    EXPECT_TRUE(log.HasError({"cannot sync the folder", "SaveData.json"}));
}

TEST_F(SaveTest, AFailedFirstWriteDoesNotSpeakOfAPreviousSave) {
    // ENOSPC is the system's error number for a full disk, given here as the cause of the failed
    // write.
    GameDataMgr::Instance().SetFaultInjector([](SaveWriteStep at) { return at == SaveWriteStep::Write; }, ENOSPC);

    // A first start writes the file by itself, so this call alone runs into the fault.
    game().Save();

    EXPECT_FALSE(fs::exists(SaveFile()));
    EXPECT_TRUE(log.HasError({"cannot write", "SaveData.json", "nothing is saved yet"}));
    EXPECT_FALSE(log.HasError({"previous save"}));
}

TEST_F(SaveTest, TemporaryFilesLeftByCrashesNeverBlockASave) {
    data.Write("Res/SaveData.json.tmp", R"({"enity":[{"glod":)");
    // Read-only, so a writer that simply reopened this name could be refused.
    fs::permissions(data.Path() / "Res/SaveData.json.tmp", fs::perms::owner_read);
    data.Write("Res/SaveData.json.tmp.4242-0", R"({"enity":[)");
    // A folder with something in it, under the name the temporary file had once: it cannot be
    // removed and must not be needed.
    data.Write("Res/SaveData.json.tmp.4242-1/keep", "x");

    game().Save();
    game().Save().glod = 5;
    game().WriteSave();

    EXPECT_EQ(nlohmann::json::parse(Read(SaveFile()))["enity"][0]["glod"], 5);
    // The two leftover files are gone after the saves. The folder is not empty and stays, and its
    // presence did not stop the writes.
    EXPECT_THAT(testing_support::TemporariesOf(SaveFile()), testing::ElementsAre("SaveData.json.tmp.4242-1"));

    fs::remove_all(data.Path() / "Res/SaveData.json.tmp.4242-1");
    // Now the plain temporary name is blocked by a folder that is not empty; the save still has to
    // go through.
    data.Write("Res/SaveData.json.tmp/keep", "x");
    game().Save().glod = 6;
    game().WriteSave();
    EXPECT_EQ(nlohmann::json::parse(Read(SaveFile()))["enity"][0]["glod"], 6);
}

TEST_F(SaveTest, ASaveThatCannotBeReadIsNeverWrittenOver) {
    fs::create_directories(SaveFile());  // a folder where the file should be: unreadable as a save
    data.Write("Res/SaveData.json/keep", "x");

    SaveData& save = game().Save();
    save.glod = 3;
    // The write is refused because what lies there could not be read and might be a save worth
    // keeping. A file that was read but could not be parsed is different: that one is moved aside
    // and replaced.
    game().WriteSave();

    EXPECT_EQ(save.actorId, 1) << "play goes on with a first-start record in memory";
    EXPECT_EQ(Read(SaveFile() / "keep"), "x");
    EXPECT_TRUE(log.HasError({"cannot read", "SaveData.json"}));
    EXPECT_TRUE(log.HasError({"not saving", "SaveData.json"}));
}

TEST_F(SaveTest, ANewFolderThatCannotBeCreatedLosesOnlyThisWrite) {
    // A plain file named Res prevents a folder of that name from being made.
    data.Write("Res", "a file where the folder should be");

    game().Save();

    // The first-start record exists in memory even though it could not be stored, and the file in
    // the way is left alone.
    EXPECT_TRUE(game().isFirst);
    EXPECT_EQ(Read(data.Path() / "Res"), "a file where the folder should be");
    EXPECT_TRUE(log.HasError({"cannot create the folder of", "SaveData.json"}));
}

// One case of the daily reset: the stored date, the date of the launch and whether
// RefreshGiftpacage should report a reset. The name only labels failures.
struct ResetCase {
    const char* name;
    const char* lastRefreshTime;
    int today;
    bool resets;
};

TEST_F(SaveTest, TheDailyResetRunsOnlyOnALaterDate) {
    // Dates are written as year, month, day, so a later day is also a larger number: 20260101 is
    // above 20251231 although month and day are smaller. A stored date ahead of today does not
    // reset.
    const ResetCase cases[] = {
        {"same day", "20260305", 20260305, false},
        {"next day", "20260304", 20260305, true},
        {"clock set back", "20260306", 20260305, false},
        {"new year", "20251231", 20260101, true},
        {"unreadable date counts as long ago", "yesterday", 20260305, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data_testing::Relaunch launch(data.Path(), c.today);
        SaveData stored = FirstStartSave(20260101);
        // A count other than zero is needed to tell a reset from a record left alone.
        stored.awardTimes = 3;
        stored.lastRefreshTime = c.lastRefreshTime;
        // Stores the case through GameDataMgr without going through GameData, so the Save() call
        // below still has to load it from disk.
        GameDataMgr::Instance().SaveJsonFile(std::vector<SaveData>{stored});
        // Taken before the record is loaded, so the comparison at the end also catches a write
        // made while loading.
        const std::string before = Read(SaveFile());
        SaveData& save = GameData::Instance().Save();

        EXPECT_EQ(RefreshGiftpacage(save), c.resets);
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        if (c.lastRefreshTime == std::string("yesterday")) {
            EXPECT_TRUE(launch.log.HasError({"lastRefreshTime 'yesterday' is not a date"}));
        }

        EXPECT_EQ(save.awardTimes, c.resets ? 0 : 3);
        EXPECT_EQ(save.lastRefreshTime, c.resets ? std::to_string(c.today) : c.lastRefreshTime);
        if (c.resets) {
            // The test never calls WriteSave(), so a zero on disk shows that the reset stores the
            // record itself.
            EXPECT_EQ(nlohmann::json::parse(Read(SaveFile()))["enity"][0]["awardTimes"], 0);
        } else {
            EXPECT_EQ(Read(SaveFile()), before) << "nothing written";
        }
    }
}

}  // namespace
}  // namespace parkour
