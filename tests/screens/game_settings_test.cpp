// The settings file beside the save: its round trip, bad files and members, atomic writes, and
// the sound settings reaching the UI root's sources.

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/audio.h"
#include "run_screens_fixture.h"
#include "screens/game_settings.h"
#include "ui/ui_root.h"

namespace {

using parkour::GameSettings;
using parkour::GameSettingsStore;
using testing::HasSubstr;

// Exercises the loading and saving of settings directly on a file in the test's own data folder,
// and at the end through the store that applies them to the sound sources. Most tests write a file
// by hand or by saving, load it, and compare the whole settings object with an expected one, so a
// member changed by accident also fails. The log is checked beside the result, because bad input
// must give usable settings and also one line that says why.
class GameSettingsTest : public screens_testing::RunScreensTest {
  public:
    std::filesystem::path File() const { return GameSettingsStore::PathIn(data->Path()); }
    GameSettings Load() { return parkour::LoadGameSettings(File(), engine().GetLog()); }
    // Whatever is logged and is not an error counts here.
    std::size_t InfoCount() const { return log.lines.size() - log.ErrorCount(); }
    // Gives the file's bytes as they stand, for comparing before and after; a file that cannot be
    // opened gives an empty string.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(GameSettingsTest, WhatIsSavedIsReadBackAndTheFileIsReplacedWhole) {
    GameSettings s;
    s.musicVolume = 0.25f;
    s.effectVolume = 0.5f;
    s.mute = true;
    s.fullscreen = true;
    s.windowWidth = 600;
    s.windowHeight = 1000;
    // A negative position is valid, as for a window on a display to the left of the main one, and
    // must survive the round trip.
    s.windowX = -1200;
    s.windowY = 40;
    s.keys["jump"] = {"space", "up"};
    s.padKeys["jump"] = {"pad-north"};
    s.reducedMotion = true;
    s.colourSafe = true;
    s.runSpeed = 70;
    s.textSize = 150;
    s.pauseOnFocusLoss = false;
    ASSERT_TRUE(parkour::SaveGameSettings(File(), s, engine().GetLog()));
    EXPECT_EQ(Load(), s);
    EXPECT_EQ(log.lines.size(), 0u);

    // The second save has one member fewer than the first. If old content were merged or partly
    // left in the file, the -1200 would come back.
    s.windowX.reset();
    s.mute = false;
    ASSERT_TRUE(parkour::SaveGameSettings(File(), s, engine().GetLog()));
    EXPECT_EQ(Load(), s) << "an unset position stays unset";
    EXPECT_THAT(testing_support::TemporariesOf(File()), testing::IsEmpty());
    // The lookup runs from key to action, the reverse of how bindings are stored, and an unbound
    // key gives an empty string.
    EXPECT_EQ(Load().ActionForKey("space"), "jump");
    EXPECT_EQ(Load().ActionForKey("f1"), "");
    EXPECT_EQ(Load().ActionForKey("pad-north"), "jump") << "controller buttons are bindings too";
}

TEST_F(GameSettingsTest, AMissingFileGivesTheDefaultsWithOneInfoLine) {
    // No file is the normal state of a first start, so it is reported as information and not as an
    // error.
    EXPECT_EQ(Load(), GameSettings{});
    EXPECT_EQ(log.ErrorCount(), 0u);
    EXPECT_EQ(InfoCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(File())) << "reading writes nothing";
}

TEST_F(GameSettingsTest, AFileThatIsNotAJsonObjectGivesTheDefaultsWithOneErrorLine) {
    // These are empty text, plain words, JSON values of other kinds, a cut-off object and raw
    // bytes. The last string needs its explicit length of 4, because it begins with a zero byte
    // that would otherwise end it at once.
    for (const std::string& text : std::vector<std::string>{"", "not json", "[1,2]", "\"musicVolume\"", "{\"musicVolume\":0.5", "null",
                                   std::string("\x00\xff\xfe{", 4)}) {
        log.Clear();
        data->Write("settings.json", text);
        EXPECT_EQ(Load(), GameSettings{}) << text;
        EXPECT_EQ(log.ErrorCount(), 1u) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
        EXPECT_TRUE(log.HasError({"the settings file", "is not a JSON object"})) << text;
    }
}

TEST_F(GameSettingsTest, OnlyARegularFileOfAtMostTheCapIsReadAndNothingElseHoldsTheStart) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* logged;
    };
    const Case cases[] = {
        {"a FIFO, which would wait for a writer", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a link to /dev/zero, which never ends",
         [](const auto& at) { std::filesystem::create_symlink("/dev/zero", at); }, "is not a regular file"},
        {"a folder", [](const auto& at) { std::filesystem::create_directories(at / "x"); }, "is not a regular file"},
        {"a file over the cap",
         [](const auto& at) { std::ofstream(at) << "{\"mute\":true" << std::string(GameSettings::kMaxFileBytes, ' ') << "}"; },
         "is larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case made, since a FIFO or link cannot be created over an
        // existing entry. The folder case has a child, so a plain remove would fail; for the link,
        // only the link itself goes and not its target.
        std::filesystem::remove_all(File());
        c.make(File());
        log.Clear();
        EXPECT_EQ(Load(), GameSettings{});
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.HasError({"the settings file", c.logged, "the defaults"}));
    }
    std::filesystem::remove_all(File());
    // The opening text has 12 characters and the brace 1, so cap - 13 spaces make exactly 65536
    // bytes. The case above pads with the full cap and ends 13 bytes over it.
    std::ofstream(File()) << "{\"mute\":true" << std::string(GameSettings::kMaxFileBytes - 13, ' ') << "}";
    EXPECT_TRUE(Load().mute) << "a file of the cap itself is read";
}

TEST_F(GameSettingsTest, UnusableMembersTakeTheirDefaultsAndTheRestIsKept) {
    // The bad values differ in kind: out of range, wrong type, a fraction, a number too large for
    // 32 bits, an empty list, an empty key name and a number among the names. One bad entry drops
    // the action's whole list, so "d" is not kept for right. The unknown action "dance" is left
    // out of the result too.
    data->Write("settings.json", R"({"musicVolume":2,"effectVolume":0.5,"mute":"yes","fullscreen":true,
        "windowWidth":10,"windowHeight":900.5,"windowX":99999999999,"windowY":-30,"extra":[1],
        "keys":{"jump":["space"],"left":[],"right":["d",""],"pause":[7],"dance":["x"]}})");
    const GameSettings s = Load();
    GameSettings expected;
    expected.effectVolume = 0.5f;
    expected.fullscreen = true;
    expected.windowY = -30;
    expected.keys["jump"] = {"space"};
    EXPECT_EQ(s, expected);
    // All unusable members share a single error line, however many there are.
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"musicVolume", "mute", "windowWidth", "windowHeight", "windowX", "keys.left",
                              "keys.right", "keys.pause"}));

    data->Write("settings.json", R"({"keys":"wasd","musicVolume":null})");
    EXPECT_EQ(Load(), GameSettings{});
    // The message names musicVolume before keys although the file has them the other way round, so
    // its order does not come from the file.
    EXPECT_TRUE(log.HasError({"has unusable musicVolume, keys:"}));
    // Only the offered speeds and sizes; flags must be flags.
    data->Write("settings.json", R"({"runSpeed":90,"textSize":"150","reducedMotion":1,"colourSafe":true,
        "pauseOnFocusLoss":null,"padKeys":{"jump":["pad-north"],"left":"pad-left"}})");
    // The speed of 90 is not one of those offered, "150" is a string and not a number, and 1 does
    // not pass for true. The binding for left is a bare string where a list is needed, yet jump
    // beside it is kept.
    GameSettings offered;
    offered.colourSafe = true;
    offered.padKeys["jump"] = {"pad-north"};
    EXPECT_EQ(Load(), offered);
    EXPECT_TRUE(log.HasError({"padKeys.left", "reducedMotion", "pauseOnFocusLoss", "runSpeed", "textSize"}));
}

TEST_F(GameSettingsTest, AWriteThatCannotBeDoneSaysSoOnceAndAStaleTemporaryBlocksNothing) {
    GameSettings s;
    s.musicVolume = 0.5f;
    ASSERT_TRUE(parkour::SaveGameSettings(File(), s, engine().GetLog()));
    const std::string before = Read(File());

    // The folder is read-only to us only when not root; a file in place of the folder always fails.
    const auto blocked = data->Write("blocked", "a file, not a folder");
    // The volume is changed first, so that a write landing in the good file by mistake would show
    // in the comparison with its earlier text.
    s.musicVolume = 1;
    EXPECT_FALSE(parkour::SaveGameSettings(blocked / "settings.json", s, engine().GetLog()));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"cannot create the folder of", "settings.json", "the settings are not kept"}));
    EXPECT_EQ(Read(File()), before);

    // A leftover that cannot be removed where the temporary file used to be named.
    std::filesystem::create_directories(std::filesystem::path(File().string() + ".tmp") / "x");
    // A folder with something in it can be neither opened as a file nor removed by a plain remove,
    // so this save succeeds only under another temporary name. The leftover is then the one
    // temporary still there.
    EXPECT_TRUE(parkour::SaveGameSettings(File(), s, engine().GetLog()));
    EXPECT_EQ(Load(), s);
    EXPECT_THAT(testing_support::TemporariesOf(File()), testing::ElementsAre("settings.json.tmp"));
}

TEST_F(GameSettingsTest, TheStoreReadsAtStartAppliesTheSoundAndWritesChanges) {
    BuildScene();
    auto& root = context().Single<ui::UiRoot>();
    auto clip = context().Single<engine::AudioSystem>().LoadClip("Audio/bg");
    ASSERT_NE(clip, nullptr);
    auto& store = context().Single<GameSettingsStore>();
    EXPECT_EQ(store.Get(), GameSettings{});

    GameSettings s;
    s.mute = true;
    store.Set(s);
    // Emptied after Set, so that only what the two play calls cause is looked at.
    sounds.clear();
    root.PlayBackground(clip);
    root.PlayEffect(clip);
    EXPECT_TRUE(sounds.empty()) << "muted";

    s.mute = false;
    s.musicVolume = 0;
    store.Set(s);
    // A music volume of zero keeps the loop from starting at all, while the effect, which has its
    // own volume, still plays.
    root.PlayBackground(clip);
    root.PlayEffect(clip);
    EXPECT_THAT(sounds, testing::ElementsAre("effect play Audio/bg")) << "music off, effects on";

    s.musicVolume = 0.5f;
    // There is no new PlayBackground call here: the root keeps the clip it was last asked for and
    // starts it once the volume is above zero.
    store.Set(s);
    EXPECT_EQ(sounds.back(), "background play Audio/bg") << "the screen's loop comes back";
    EXPECT_FLOAT_EQ(context().Single<engine::AudioSystem>().Source("background").Volume(), 0.5f);

    // A second store reads the file for itself, so equality shows that Set has already written it,
    // without any separate save.
    GameSettingsStore again(context());
    EXPECT_EQ(again.Get(), s) << "written through";
}

}  // namespace
