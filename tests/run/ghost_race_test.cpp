// Where a ghost stands beside the runner and how much of it shows: its run's place at the same
// tick of play, ahead or behind by the distance between the runs, fading out before the camera.
#include <gtest/gtest.h>

#include "run/ghost_race.h"

namespace {

using parkour::GhostRace;
using parkour::TrackPoint;

constexpr float kRunnerX = 6.5f;
constexpr float kCameraX = 9.06f;

TEST(GhostRaceTest, TheGhostStandsWhereItsRunWasAtTheSameTickOfPlay) {
    // Samples every four ticks of play: the earlier run moved a lane over and jumped.
    const std::vector<TrackPoint> track{{0, 0, -2.4f}, {1, -0.5f, -2.4f}, {2, -1, -2.0f}, {3, -1, -2.4f}};
    struct Case {
        const char* what;
        int playTicks;
        float runnerDis;
        glm::vec3 at;
        float alpha;
    };
    const float a = GhostRace::kAlpha;
    const std::vector<Case> cases{
        {"level at the start", 1, 0, {kRunnerX, -2.4f, 0}, a},
        {"between two samples", 3, 0.5f, {kRunnerX, -2.4f, -0.25f}, a},
        {"ahead by a metre", 9, 1, {kRunnerX - 5, -2.0f, -1}, a},
        {"after its run ended it stays", 400, 3, {kRunnerX, -2.4f, -1}, a},
        {"behind the camera", 13, 3.6f, {kRunnerX + 3, -2.4f, -1}, 0},
        {"fading before the camera", 13, 3.2f, {kRunnerX + 1, -2.4f, -1}, a * (kCameraX - 0.6f - kRunnerX - 1) / 1.2f},
    };
    for (const auto& c : cases) {
        const auto place = GhostRace::PlaceAt(track, c.playTicks, c.runnerDis, kRunnerX, kCameraX);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(place.at[axis], c.at[axis], 1e-4f) << c.what << " axis " << axis;
        EXPECT_NEAR(place.alpha, c.alpha, 1e-4f) << c.what;
    }
    EXPECT_EQ(GhostRace::PlaceAt({}, 10, 0, kRunnerX, kCameraX).alpha, 0) << "no run, no ghost";
}

}  // namespace
