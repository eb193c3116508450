// Object pools: road objects queued by key, coin effects stacked, run state cleared on return by
// component kind, one runner instance per model and place.
#include <gtest/gtest.h>

#include "data/json_config.h"
#include "run/coin.h"
#include "run/guai.h"
#include "run/hazards.h"
#include "run/road.h"
#include "run/road_item.h"
#include "run_fixture.h"

namespace {

using parkour::PoolMgr;
using run_testing::RunTest;

// Checks how PoolMgr hands objects out, takes them back and builds them in advance. A road object
// comes from the idle ones under its key first, then from those built ahead, and is made from the
// cached template only when both have run out. Returning an object hides it and clears its run
// state. The tests share the PoolMgr singleton and compare whole pool and cache sizes, so each one
// relies on starting with empty pools.
class PoolMgrTest : public RunTest {
protected:
    PoolMgr& pools = PoolMgr::Ins();
};

TEST_F(PoolMgrTest, RoadObjectsAreHandedOutAgainInTheOrderTheyCameBack) {
    auto first = pools.CreateBarrierFromPoll("ob4");
    EXPECT_TRUE(pools.barrierPool.contains("ob4"));  // the list exists before anything comes back
    EXPECT_TRUE(pools.barrierPool["ob4"].empty());
    auto second = pools.CreateBarrierFromPoll("ob4");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);

    // Returned in the opposite order to their making, which tells a queue from a stack: a stack
    // would hand out first before second.
    pools.RemoveToPool(second, "ob4");
    pools.RemoveToPool(first, "ob4");
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(pools.CreateBarrierFromPoll("ob4"), second);
    EXPECT_EQ(pools.CreateBarrierFromPoll("ob4"), first);
    EXPECT_NE(pools.CreateBarrierFromPoll("ob4"), first);  // empty again: a new instance
    // Five requests for one key leave a single template entry.
    EXPECT_EQ(pools.barrierCaches.size(), 1u);             // the template was loaded once
}

TEST_F(PoolMgrTest, CoinEffectsAreHandedOutAgainInReverseOrder) {
    // A template with nothing but a name is enough here, and it has to be in place before the
    // first request loads it.
    overlay.Write("Game/Fx/Pre/buff_chijinbi.json", R"({"name": "buff_chijinbi"})");
    auto a = pools.CreateCoinFromPoll();
    auto b = pools.CreateCoinFromPoll();
    ASSERT_NE(a, nullptr);
    pools.RemoveCoinToPool(a);
    pools.RemoveCoinToPool(b);
    EXPECT_FALSE(a->ActiveSelf());
    // b went back last and comes out first, unlike the road objects, which queue.
    EXPECT_EQ(pools.CreateCoinFromPoll(), b);
    EXPECT_EQ(pools.CreateCoinFromPoll(), a);
}

TEST_F(PoolMgrTest, ReturnClearsRunStateByComponentKindWhateverTheKey) {
    // A variant under a name of its own must come back as clean as the named templates.
    overlay.Write("Game/Scene1/Prefabs/coinVariant.json", R"({"name": "coinVariant", "components": [{"type": "Coin"}]})");
    auto coin = pools.CreateBarrierFromPoll("coinVariant");
    auto car = pools.CreateBarrierFromPoll("ob3");
    auto barrier = pools.CreateBarrierFromPoll("ob1");
    auto monster = pools.CreateBarrierFromPoll("M1014");
    coin->GetComponent<parkour::Coin>()->isFly = true;
    car->GetComponent<parkour::Car>()->isCollion = true;
    barrier->GetComponent<parkour::JumpIndicator>()->isCollion = true;
    // Kept so that the monster can be checked later without asking the pool for it again.
    auto guai = monster->GetComponent<parkour::Guai>();
    guai->isRun = true;
    guai->isCollion = true;  // knocked away when its segment was recycled

    pools.RemoveToPool(coin, "coinVariant");
    pools.RemoveToPool(car, "ob3");
    pools.RemoveToPool(barrier, "ob1");
    pools.RemoveToPool(monster, "M1014");

    // Each key has one idle object, so these requests give back the very ones returned above.
    EXPECT_FALSE(pools.CreateBarrierFromPoll("coinVariant")->GetComponent<parkour::Coin>()->isFly);
    EXPECT_FALSE(pools.CreateBarrierFromPoll("ob3")->GetComponent<parkour::Car>()->isCollion);
    EXPECT_FALSE(pools.CreateBarrierFromPoll("ob1")->GetComponent<parkour::JumpIndicator>()->isCollion);
    // The monster has not been handed out again, so its flags were cleared on return and not at
    // the next request.
    EXPECT_FALSE(guai->isRun);
    EXPECT_FALSE(guai->isCollion);
}

TEST_F(PoolMgrTest, EachPlaceKeepsItsOwnRunnerInstance) {
    auto run = pools.CreateRoleFromPoll("M1S0");
    ASSERT_NE(run, nullptr);
    // The same instance comes back although it was never returned: runners are kept per model, not
    // taken out of a queue.
    EXPECT_EQ(pools.CreateRoleFromPoll("M1S0"), run);
    auto preview = pools.CreateRoleUIFromPoll("M1S0");
    auto shop = pools.CreateRoleSuitFromPoll("M1S0");
    EXPECT_NE(preview, run);
    EXPECT_NE(shop, run);
    EXPECT_NE(shop, preview);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(PoolMgrTest, MissingTemplatesAreLoggedOnEveryRequestAndGiveNothing) {
    EXPECT_EQ(pools.CreateRoleFromPoll("M9S9"), nullptr);
    EXPECT_EQ(pools.CreateRoleFromPoll("M9S9"), nullptr);
    int lines = 0;
    // The comparison adds 1 for each exact match, trailing space included.
    for (const auto& line : log.lines) lines += line.text == "role M9S9 is null! ";
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(log.HasError({"role M9S9 is null! "}));
    EXPECT_TRUE(log.HasError({"resource not found: Game/Role/M9S9"}));

    EXPECT_EQ(pools.CreateBarrierFromPoll("nothing"), nullptr);
    EXPECT_TRUE(log.HasError({"Game/Scene1/Prefabs/nothing"}));
    // The key is stored with no template behind it, so finding a key in this cache does not mean
    // that the object can be made.
    EXPECT_TRUE(pools.barrierCaches.contains("nothing"));  // kept as missing
}

TEST_F(PoolMgrTest, ReadingAheadLoadsEveryKindALayoutCanPlaceAndMakesNothing) {
    const auto roots = engine().Roots().size();
    pools.ReadAhead();
    std::vector<std::string> kinds{parkour::Road::COIN, parkour::Road::MAGNET, parkour::Road::INVINCIBLE,
                                   parkour::Road::SPRING, parkour::Road::ACCELERATE};
    const auto* obstacles = parkour::JsonConfig::GameObstacleConfigs();
    // The table is reached through a pointer, so the test has to stop here before the loop would
    // follow a null one.
    ASSERT_NE(obstacles, nullptr);
    for (const auto& row : *obstacles) kinds.push_back(row.modle_name);
    for (const auto& kind : kinds) {
        const auto cached = pools.barrierCaches.find(kind);
        ASSERT_NE(cached, pools.barrierCaches.end()) << kind;
        // Missing templates are cached as null, so the presence of the key alone would prove
        // nothing.
        EXPECT_NE(cached->second, nullptr) << kind;
    }
    // Loading the templates must not put any object into the scene.
    EXPECT_EQ(engine().Roots().size(), roots);
}

TEST_F(PoolMgrTest, ObjectsBuiltAheadAreHandedOutOnceThePoolIsEmptyAndTheIdleOnesCount) {
    auto idle = pools.CreateBarrierFromPoll("ob4");
    pools.RemoveToPool(idle, "ob4");
    const auto roots = engine().Roots().size();
    // Counted with the idle coin already made, so the later differences come only from building
    // ahead and handing out.
    const auto items = parkour::RoadItem::All().size();
    pools.BuildAhead("ob4", 3);
    EXPECT_EQ(pools.BuiltAheadOf("ob4"), 2u);  // with the idle one, three
    EXPECT_EQ(parkour::RoadItem::All().size(), items);
    // The number is a target and not an addition: one idle and two built already make three.
    pools.BuildAhead("ob4", 3);
    EXPECT_EQ(pools.BuiltAheadOf("ob4"), 2u);
    // Outside the scene until handed out; keys not yet asked for are not listed.
    EXPECT_EQ(engine().Roots().size(), roots);
    pools.BuildAhead(parkour::Road::MAGNET, 1);
    EXPECT_FALSE(pools.barrierPool.contains(parkour::Road::MAGNET));

    // The idle object goes out before those built ahead, which keeps both of them for the next two
    // requests.
    EXPECT_EQ(pools.CreateBarrierFromPoll("ob4"), idle);
    auto placed = pools.CreateBarrierFromPoll("ob4");
    ASSERT_NE(placed, nullptr);
    // Only handing out puts a built object into the scene and lists its road item, one of each for
    // this request.
    EXPECT_EQ(engine().Roots().size(), roots + 1);
    EXPECT_EQ(parkour::RoadItem::All().size(), items + 1);
    EXPECT_TRUE(placed->IsAwake());
    ASSERT_NE(placed->GetComponent<parkour::Coin>(), nullptr);
    pools.CreateBarrierFromPoll("ob4");
    EXPECT_EQ(pools.BuiltAheadOf("ob4"), 0u);
    auto fresh = pools.CreateBarrierFromPoll("ob4");  // made anew
    ASSERT_NE(fresh, nullptr);
    // An object built ahead must come out in the same active state as one made on request.
    EXPECT_EQ(placed->ActiveInHierarchy(), fresh->ActiveInHierarchy());

    pools.BuildAhead("nothing", 2);  // missing: nothing built, and its line waits for a layout
    EXPECT_EQ(pools.BuiltAheadOf("nothing"), 0u);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(PoolMgrTest, IdleObjectsDestroyedMeanwhileAreNotHandedOut) {
    auto segment = engine().CreateObject("segment");
    auto coin = pools.CreateBarrierFromPoll("ob4");
    // As a child of the segment, the coin is destroyed along with it while the pool still lists it
    // as idle.
    coin->SetParent(segment.get());
    pools.RemoveToPool(coin, "ob4");
    segment->Destroy();
    // The frame lets the destruction take effect before the pool is asked again.
    engine().RunFrame();
    auto fresh = pools.CreateBarrierFromPoll("ob4");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, coin);
    EXPECT_FALSE(fresh->IsDestroyed());
}

}  // namespace
