// Damaged saves as a start finds them: never a crash; a file that is no save at all is kept aside
// and the game starts afresh; a field of the wrong type alone takes its first-start value.

#include <gmock/gmock.h>

#include "data/game_data.h"
#include "data/game_data_mgr.h"
#include "data_fixture.h"

namespace parkour {
namespace {

namespace fs = std::filesystem;
using data_testing::DataTest;
using data_testing::kFirstStartFile;
using data_testing::Relaunch;

/// A save a player could have, with no field at its first-start value.
SaveData PlayedSave() {
    SaveData save;
    save.maxDistance = 812;
    save.glod = 4321;
    save.activationCode = "3,AB12CD;";
    save.actorId = 2;
    save.skinId = 20020;
    save.getActor = "1,2";
    save.getSkin = "20010,20020";
    save.awardTimes = 2;
    save.lastRefreshTime = "20260301";
    save.task = "1,3,";
    save.getAdTask = "7,2;";
    save.type = 1;
    save.privacyType = 1;
    return save;
}

// Each case is a whole restart: StartOver clears the save folder, writes the damaged text,
// launches anew and returns a copy of the record in play. The tests compare that copy with the
// first-start or the played record, and look beside the save for the ".corrupt" file.
class DamagedSaveTest : public DataTest {
  protected:
    /// Starts over a save file holding `text`; returns the record the game plays with.
    SaveData StartOver(const std::string& text, Relaunch*& out) {
        // Clears the whole folder, so a ".corrupt" file left by the case before cannot pass for
        // one made by this start.
        fs::remove_all(data.Path() / "Res");
        WriteSaveFile(text);
        // The old launch must end first. Assigning the new one directly would construct it while
        // the old one still lived.
        launch_.reset();
        launch_ = std::make_unique<Relaunch>(data.Path(), kToday);
        // Not owned by the caller, and valid only until the next StartOver or the teardown.
        out = launch_.get();
        return GameData::Instance().Save();
    }
    std::string Corrupt() const { return Read(SaveFile().string() + ".corrupt"); }
    bool HasCorrupt() const { return fs::exists(SaveFile().string() + ".corrupt"); }

    void TearDown() override {
        // Ends the launch while the fixture's data folder, which it works on, is still in place.
        launch_.reset();
        DataTest::TearDown();
    }
    std::unique_ptr<Relaunch> launch_;
};

TEST_F(DamagedSaveTest, ASaveCutAtEveryLengthIsKeptAsideOrReadWhole) {
    const std::string whole = ToOrderedJson(PlayedSave()).dump();
    // The shape of the file on disk: the list "enity" with one record, closed by a line break.
    // Cutting that one character still leaves complete JSON.
    const std::string file = R"({"enity":[)" + whole + "]}\n";
    Relaunch* launch = nullptr;
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        const std::string cut = file.substr(0, length);
        const SaveData save = StartOver(cut, launch);
        if (length == 0) {
            EXPECT_FALSE(HasCorrupt()) << "an empty file is a first start";
            EXPECT_EQ(save, FirstStartSave(kToday));
        } else if (length == file.size() - 1) {
            EXPECT_EQ(save, PlayedSave()) << "only the line break is missing";
        } else {
            // An ASSERT, because the comparison of the kept text below needs the file to exist.
            ASSERT_TRUE(HasCorrupt());
            EXPECT_TRUE(launch->log.HasError({"SaveData.json", "kept as"}));
            EXPECT_EQ(Corrupt(), cut);
            EXPECT_EQ(save, FirstStartSave(kToday));
            // The fresh start is on disk as well, so the damaged text is no longer what the next
            // start would read.
            EXPECT_EQ(Read(SaveFile()), kFirstStartFile);
        }
    }
}

TEST_F(DamagedSaveTest, AFileThatIsNoSaveIsKeptAsideByteForByte) {
    // The first text needs its length of 4 because it contains a NUL byte, where a plain literal
    // would end. In the list that holds an empty record and a null, one bad element is enough for
    // the whole file to be kept aside.
    const std::string cases[] = {
        std::string("\xff\xfe\x00\x01", 4),
        R"({"enity":[{"task":")" + std::string("\xc3\x28") + R"("}]})",  // a string that is not UTF-8
        "not json at all",
        "null",
        "[]",
        R"("enity")",
        R"({"enity":{}})",
        R"({"enity":[1]})",
        R"({"enity":[{},null]})",
        R"({"enity":"[]"})",
        std::string(100000, '['),  // nesting deep enough to break a recursive parser
    };
    Relaunch* launch = nullptr;
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        const SaveData save = StartOver(text, launch);
        EXPECT_EQ(save, FirstStartSave(kToday));
        EXPECT_EQ(Corrupt(), text);
        EXPECT_TRUE(launch->log.HasError({"SaveData.json", "kept as"}));
    }
}

TEST_F(DamagedSaveTest, EachFieldOfTheWrongTypeTakesItsDefaultAndTheRestIsKept) {
    const SaveData played = PlayedSave();
    const SaveData defaults = FirstStartSave(kToday);
    const auto record = ToOrderedJson(played);
    Relaunch* launch = nullptr;
    for (const auto& [field, value] : record.items()) {
        // Six wrong values for each field. A string field gets the number 12 and a number field
        // the text "12", so the first is of the wrong type in either case; 1.5 checks that a
        // fraction is not cut down to a whole number.
        for (const nlohmann::json& wrong :
             {nlohmann::json(value.is_string() ? nlohmann::json(12) : nlohmann::json("12")), nlohmann::json(nullptr),
              nlohmann::json::array({1}), nlohmann::json::object(), nlohmann::json(1.5), nlohmann::json(true)}) {
            SCOPED_TRACE(field + " = " + wrong.dump());
            // A fresh copy for each value, so exactly one field is wrong at a time.
            auto broken = record;
            broken[field] = wrong;
            const SaveData save = StartOver(R"({"enity":[)" + broken.dump() + "]}", launch);

            EXPECT_FALSE(HasCorrupt());
            const auto loaded = ToOrderedJson(save);
            for (const auto& [other, kept] : record.items()) {
                // With glod broken, for example, glod alone has its first-start value, while
                // maxDistance is still 812 as played.
                EXPECT_EQ(loaded[other], other == field ? ToOrderedJson(defaults)[other] : kept) << other;
            }
            EXPECT_TRUE(launch->log.HasError({field}));
        }
    }
}

TEST_F(DamagedSaveTest, AStaleTemporaryFileBesideAGoodSaveIsIgnoredAndReplaced) {
    // An empty file, one cut in the middle, and a complete first-start save. The last could be
    // read without any error, so it shows that the temporary is not taken for the save.
    for (const std::string& stale : {std::string(), std::string("{\"enity\":[{\"glod\""), kFirstStartFile}) {
        SCOPED_TRACE(stale);
        // The earlier launch ends before the two files are laid out, and the new one starts only
        // when both are there.
        launch_.reset();
        data.Write("Res/SaveData.json", R"({"enity":[)" + ToOrderedJson(PlayedSave()).dump() + "]}\n");
        data.Write("Res/SaveData.json.tmp", stale);
        launch_ = std::make_unique<Relaunch>(data.Path(), kToday);
        Relaunch* launch = launch_.get();

        SaveData& save = GameData::Instance().Save();
        EXPECT_EQ(save, PlayedSave());
        // Changes the live record through the reference; WriteSave then has to get past the stale
        // temporary to put it on disk.
        save.glod = 1;
        GameData::Instance().WriteSave();

        EXPECT_THAT(testing_support::TemporariesOf(SaveFile()), testing::IsEmpty());
        EXPECT_EQ(GameData::Instance().Save().glod, 1);
        EXPECT_FALSE(launch->log.HasError({"cannot"}));
    }
}

}  // namespace
}  // namespace parkour
