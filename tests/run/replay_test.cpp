// Replay files: what is written is read back as it was; a changed, cut, foreign or older file is
// refused with a reason, never half read.
#include <gtest/gtest.h>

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
    replay.clockFactor = 0.85;
    replay.inputs = {{3, RunInput::Left}, {3, RunInput::Jump}, {90, RunInput::Revive}, {91, RunInput::Pause},
                     {200, RunInput::Resume}, {250, RunInput::Right}};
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
    EXPECT_EQ(back.inputs, sample.inputs);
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

TEST(ReplayFileTest, EveryCutOfAFileIsRefused) {
    const std::string text = ReplayToText(Sample());
    // The last character is the line's end, which JSON does not need.
    for (std::size_t length = 0; length + 1 < text.size(); ++length) {
        EXPECT_FALSE(Refusal(text.substr(0, length)).empty()) << length;
    }
}

}  // namespace
