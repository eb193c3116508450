/*
 * Tests small engine services that need no running engine: shortening of outside text, seeded
 * random ranges, calendar dates, the default data folder and the frame clock. The tests build
 * their subjects directly, without a fixture. What they share is the process environment, which
 * the data folder test changes while it runs.
 */
#include <gmock/gmock.h>

#include <cstdlib>

#include "engine/clock.h"
#include "engine/data_folder.h"
#include "engine/local_date.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {

using engine::LocalDate;
using engine::Random;

TEST(QuotedTest, OutsideTextIsCutAtTheLimitOnACharacterBoundaryWithControlCharactersShown) {
    const std::size_t limit = engine::kMaxQuotedBytes;
    const std::string full(limit, 'a');
    EXPECT_EQ(engine::Quoted("a\nb\tc\x7f"), "a?b?c?");
    EXPECT_EQ(engine::Quoted(full), full) << "at the limit: whole";
    EXPECT_EQ(engine::Quoted(full + "a"), full + "...");
    // "é" is two bytes; one straddling the limit is left out whole.
    std::string straddling(limit - 1, 'a');
    // The literal is split because a joined b would be read as one more hex digit of the escape
    // before it.
    straddling.append("\xc3\xa9" "b");
    // The two bytes of the accented letter fall on either side of the limit, so limit - 1 letters
    // remain before the dots.
    EXPECT_EQ(engine::Quoted(straddling), full.substr(1) + "...");
    EXPECT_EQ(engine::Quoted(std::string(8000, 'z')).size(), limit + 3);
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBoundAndFloatRangesIncludeIt) {
    Random random(42);
    bool sawMin = false;
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        // Integer arguments pick the half-open overload, giving 0, 1 or 2. The fixed seed makes
        // the 2000 draws repeatable.
        const int n = random.Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        sawMin = sawMin || n == 0;
        sawTop = sawTop || n == 2;
        const float f = random.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawTop);
    EXPECT_EQ(random.Range(5, 5), 5) << "an empty range gives its lower bound";
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
    const float swapped = random.Range(3.0f, 1.0f);
    EXPECT_TRUE(swapped >= 1.0f && swapped <= 3.0f);
    // The span, 4294967295, does not fit in an int, so computing it by plain int subtraction would
    // overflow.
    const int wide = random.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random a(9);
    Random b(9);
    Random c(10);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 20; ++i) {
        fromA.push_back(a.Range(0, 1000));
        fromB.push_back(b.Range(0, 1000));
        fromC.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
}

TEST(LocalDateTest, FixesOnlyRealDates) {
    struct Case {
        int date;
        bool valid;
    };
    // 2024 is a leap year and so is 2000, which 400 divides; 2023 and 2100 are not. The other
    // rejected values have month 13, day 0, April 31, too few digits or a minus sign.
    const Case cases[] = {{20261222, true}, {20240229, true}, {20230229, false}, {21000229, false},
                          {20000229, true}, {20261301, false}, {20261200, false}, {20260431, false},
                          {999, false},     {-20261222, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        // New for each case, so a date fixed earlier cannot make a rejected one look fixed.
        LocalDate date;
        EXPECT_EQ(date.Fix(c.date), c.valid);
        EXPECT_EQ(date.IsFixed(), c.valid);
        if (c.valid) {
            EXPECT_EQ(date.Today(), c.date);
        }
    }
    EXPECT_EQ(LocalDate::Parse("20261222"), 20261222);
    EXPECT_FALSE(LocalDate::Parse("2026-12-22"));
    EXPECT_FALSE(LocalDate::Parse("2026122"));
}

TEST(LocalDateTest, UnfixedDateComesFromTheLocalClockAsEightDigits) {
    LocalDate date;
    EXPECT_TRUE(LocalDate::IsValid(date.Today()));
    EXPECT_EQ(date.TodayText().size(), 8u);
}

TEST(DataFolderTest, DefaultsToXdgDataHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied before any setenv, which may invalidate the pointer getenv returned.
    const std::string saved = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(engine::DataFolder::DefaultPath(), "/tmp/xdg-data/parkour");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(engine::DataFolder::DefaultPath(), "/home/player/.local/share/parkour");
    // A failed EXPECT does not end the test, so this point is reached even when a path is wrong.
    if (savedXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

TEST(ClockTest, FixedFramesAdvanceTimeFrameByFrame) {
    engine::Clock clock(std::make_unique<engine::FixedFrameTime>(0.25));
    EXPECT_EQ(clock.FrameCount(), 0);
    clock.AdvanceFrame();
    clock.AdvanceFrame();
    EXPECT_EQ(clock.FrameCount(), 2);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.5);
    // Real time also follows the frame source here, not the wall clock: two frames of 0.25 s give
    // 0.5.
    EXPECT_DOUBLE_EQ(clock.RealTimeSinceStart(), 0.5);
}

}  // namespace
