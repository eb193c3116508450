// Replay files: what is written is read back as it was; a changed, cut, foreign or older file is
// refused with a reason, never half read.
#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "run/replay.h"

namespace {

using parkour::ReadReplay;
using parkour::Replay;
using parkour::ReplayToText;
using parkour::RunInput;

Replay Sample() {
    Replay replay;
    replay.contentHash = "00aa11bb22cc33dd";
    replay.seed = 12345678901ull;
    replay.date = 20261224;
    replay.tickSeconds = 1.0 / 60.0;
    replay.clockFactor = 0.7;
    replay.startClock = 0.85f;
    replay.inputs = {{3, RunInput::Left},    {3, RunInput::Jump},        {90, RunInput::Revive},
                     {91, RunInput::Pause},  {120, RunInput::Clock, 0.7f}, {200, RunInput::Resume},
                     {250, RunInput::Right}};
    replay.role = 3;
    replay.skin = 1;
    replay.result = {120, 33, 1, 400};
    return replay;
}

std::string Refusal(const std::string& text, const std::string& hash = "00aa11bb22cc33dd") {
    auto read = ReadReplay(text, hash);
    const auto* why = std::get_if<std::string>(&read);
    return why ? *why : "";
}

TEST(ReplayFileTest, WhatIsWrittenIsReadBackExactly) {
    const Replay sample = Sample();
    auto read = ReadReplay(ReplayToText(sample), sample.contentHash);
    ASSERT_TRUE(std::holds_alternative<Replay>(read)) << std::get<std::string>(read);
    const auto& back = std::get<Replay>(read);
    EXPECT_EQ(back.seed, sample.seed);
    EXPECT_EQ(back.date, sample.date);
    EXPECT_EQ(back.tickSeconds, sample.tickSeconds);  // to the last bit: game time adds it up
    EXPECT_EQ(back.speed, sample.speed);
    EXPECT_EQ(back.clockFactor, sample.clockFactor);
    EXPECT_EQ(back.startClock, sample.startClock);  // as floats, to the last bit
    EXPECT_EQ(back.inputs, sample.inputs);
    EXPECT_EQ(back.role, sample.role);
    EXPECT_EQ(back.skin, sample.skin);
    EXPECT_EQ(back.result, sample.result);
}

TEST(ReplayFileTest, ChangedForeignAndOlderFilesAreRefusedWithTheirReason) {
    const std::string text = ReplayToText(Sample());
    struct Case {
        const char* what;
        std::string text;
        std::string hash;
        const char* reason;
    };
    std::string moreCoins = text;
    moreCoins.replace(moreCoins.find("\"coins\":33"), 10, "\"coins\":99");
    Replay older = Sample();
    older.simulationVersion = parkour::kSimulationVersion - 1;
    const std::vector<Case> cases{
        {"a changed result", moreCoins, "00aa11bb22cc33dd", "its check does not match"},
        {"another table hash", text, "ffffffffffffffff", "other content tables"},
        {"an older simulation", ReplayToText(older), "00aa11bb22cc33dd", "simulation version"},
        {"not a replay", "{\"replay\":1}", "00aa11bb22cc33dd", "not a whole replay file"},
        {"nothing", "", "00aa11bb22cc33dd", "not a whole replay file"},
    };
    for (const auto& c : cases) EXPECT_NE(Refusal(c.text, c.hash).find(c.reason), std::string::npos) << c.what;
}

// An earlier game wrote neither the start clock nor the runner: a run at full speed still plays,
// a slowed one is known not to (its changes are missing); a factor out of range is damage.
TEST(ReplayFileTest, ClockFactorsAndRunnersOfEarlierAndDamagedFiles) {
    struct Case {
        const char* what;
        double clockFactor;
        std::optional<float> startClock;
        float change;  ///< of a Clock input at tick 120
        std::optional<std::optional<float>> readStart;  ///< none: refused as damaged
    };
    const std::vector<Case> cases{
        {"earlier, at full speed", 1.0, std::nullopt, 0.7f, std::optional<float>(1.0f)},
        {"earlier, slowed", 0.7, std::nullopt, 0.7f, std::optional<float>()},
        {"a start clock of 0", 1.0, 0.0f, 0.7f, std::nullopt},
        {"a start clock above 1", 1.0, 1.5f, 0.7f, std::nullopt},
        {"a slowest factor above 1", 1.25, 1.0f, 0.7f, std::nullopt},
        {"a change to 0", 1.0, 1.0f, 0.0f, std::nullopt},
        {"a change above 1", 1.0, 1.0f, 2.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        Replay replay = Sample();
        replay.clockFactor = c.clockFactor;
        replay.startClock = c.startClock;
        replay.inputs = {{3, RunInput::Left}, {120, RunInput::Clock, c.change}};
        replay.role = 0;
        auto read = ReadReplay(ReplayToText(replay), replay.contentHash);
        if (!c.readStart) {
            ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.what;
            EXPECT_NE(std::get<std::string>(read).find("clock factor out of range"), std::string::npos) << c.what;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Replay>(read)) << c.what << ": " << std::get<std::string>(read);
        EXPECT_EQ(std::get<Replay>(read).startClock, *c.readStart) << c.what;
        EXPECT_EQ(std::get<Replay>(read).role, 0) << c.what << ": the current runner";
    }
}

TEST(ReplayFileTest, EveryCutOfAFileIsRefused) {
    const std::string text = ReplayToText(Sample());
    // The last character is the line's end, which JSON does not need.
    for (std::size_t length = 0; length + 1 < text.size(); ++length) {
        EXPECT_FALSE(Refusal(text.substr(0, length)).empty()) << length;
    }
}

}  // namespace
