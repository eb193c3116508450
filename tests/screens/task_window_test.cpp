// The distance-task window on the shipped package: display order, row texts and buttons, coin
// claims, code claims against the reference server and a stand-in, and the claims it refuses.

#include <gmock/gmock.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/audio.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "host/ad_mgr.h"
#include "host/sdk_controller.h"
#include "net/game_tools.h"
#include "net/net_header_config.h"
#include "screens/task_window.h"
#include "screens_fixture.h"
#include "server_process.h"
#include "ui/packages.h"
#include "ui/page_controller.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"

namespace {

using parkour::AdMgr;
using parkour::EventConfig;
using parkour::EventMgr;
using parkour::TaskWindow;
using testing::ElementsAre;

// Task 1 pays coins (type 0), task 2 a code of type 3, task 3 coins again (type 0).
constexpr const char* kThreeTasks = R"({"enity":[
  {"id":1,"type":0,"target":500,"award_type":1,"award_num":200},
  {"id":2,"type":3,"target":500,"award_type":2,"award_num":60},
  {"id":3,"type":0,"target":1000,"award_type":1,"award_num":500}]})";

// Opens the real window over a save record and a task table that the test sets, presses its
// buttons through the UI, and plays the host's part by posting the end of the ad. The record and
// the table come first and Open second, since the checks read what the window built from them.
// Rows are addressed by display index, which shifts when a coin task is claimed, so tests that
// follow one task go through RowOf.
class TaskWindowTest : public screens_testing::ScreensTest {
  public:
    TaskWindowTest() {
        PrepareViews();
        parkour::CreateHostReceiver(context());
        // The overlay stands in front of the shipped assets: the task table comes from the test,
        // while the window's package is still the shipped one.
        engine().GetResources().AddRootFront(overlay.Path());
        context().Single<ui::UiPackages>().AddPackage(TaskWindow::Attr().PackagePath());
        SetTasks(kThreeTasks);
    }

    // Changes the file alone, so call it before Open. It is const because the member directory
    // object itself does not change.
    void SetTasks(const std::string& table) const { overlay.Write("Game/JsonConfig/GameTaskConfig.json", table); }

    TaskWindow& Open() {
        mgr().showWindow<TaskWindow>();
        // Gives the window frames to finish opening before rows are read or pressed. The check
        // below is an EXPECT because a gtest ASSERT cannot stand in a function that returns a
        // value.
        engine().RunFrames(20);
        auto window = mgr().FindWindow<TaskWindow>();
        EXPECT_TRUE(window && window->IsShowing());
        return *window;
    }
    // Looks the window up on each call and dereferences the result, so Open must have come first.
    TaskWindow& window() { return *mgr().FindWindow<TaskWindow>(); }

    std::vector<int> Order() {
        std::vector<int> ids;
        for (const auto& task : window().gameTaskConfigs) ids.push_back(task.id);
        return ids;
    }
    ui::UiComponent* Row(int index) {
        // A virtual list keeps row objects only for what is in or near view, so the row is
        // scrolled in before it is asked for. Fetch the pointer anew for each use, since scrolling
        // to another index may give the same object other data.
        window().list->ScrollToView(index);
        return window().list->RowAt(index);
    }
    int Page(int index) { return Row(index)->GetController("c1")->SelectedIndex(); }
    std::string Text(int index, const char* name) { return Row(index)->GetChildAs<ui::TextField>(name)->Text(); }
    std::string Icon(int index) { return Row(index)->GetChildAs<ui::Loader>("n15")->Url(); }
    // Asks for visibility through the whole chain of parents, so a button inside a hidden group
    // counts as not shown.
    bool ClaimShown(int index) { return Row(index)->GetChild("n8")->VisibleInTree(); }
    /// A press of row `index`'s claim button; refused when the button is not on screen.
    bool Claim(int index) {
        if (!ClaimShown(index)) return false;
        Row(index)->GetChild("n8")->OnClick().Call();
        return true;
    }
    int RowOf(int taskId) {
        // With the order 2, 3, 1 the task 1 gives row 2. An id that is not listed gives the number
        // of rows, one past the last valid index.
        const auto order = Order();
        return static_cast<int>(std::find(order.begin(), order.end(), taskId) - order.begin());
    }

    void CompleteAd() {
        // The message carries no task: which one is paid follows from the adType and adIndex that
        // the claim left in AdMgr. The frame after it lets the message be handled before the
        // caller checks anything.
        context().Single<hostlink::HostLink>().PostToReceiver("onCompleteSeeAd", "");
        engine().RunFrame();
    }
    /// Frames until `done` holds, the network having real time to answer.
    bool RunUntil(const std::function<bool()>& done) {
        // Up to 1000 frames with 2 ms of sleep each, so at least two seconds pass before giving
        // up. The condition is tested before each frame, which ends the wait at once if it holds
        // already, and once more after the last.
        for (int i = 0; i < 1000 && !done(); ++i) {
            engine().RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    /// Frames until the code request of `taskId` has ended, however it ended.
    void Settle(int taskId = 2) {
        EXPECT_TRUE(RunUntil([&] { return !window().IsDrawingCode(taskId); }));
    }

    std::vector<std::string> Calls(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& call : host->Calls()) {
            if (call.method != method) continue;
            // Method and arguments are joined by single spaces, so a GetAward call with the
            // argument 1 becomes "GetAward 1" and one string comparison covers both.
            std::string text = call.method;
            for (const auto& arg : call.args) text += " " + arg;
            out.push_back(text);
        }
        return out;
    }
    std::string SaveFile() const {
        // Reads the bytes on disk, so a test can tell a record changed only in memory from one
        // that was really written.
        std::ifstream in(data->Path() / "Res" / "SaveData.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A reference to the live record, not a copy: an assignment through it is what the window
    // reads next, without the file being written.
    parkour::SaveData& save() { return parkour::GameData::Instance().Save(); }

    // A member, so it exists before the constructor body, which already adds its path and writes
    // the first table into it.
    testing_support::TempDir overlay;
};

// `task` is the save's list of claimed ids, each followed by a comma, in claiming order. `rows`
// holds the ids expected from top to bottom, and `claimedRow` the display index of one claimed
// task among them.
struct OrderCase {
    const char* task;
    std::vector<int> rows;
    int claimedRow;
};

TEST_F(TaskWindowTest, ClaimedCoinTasksSinkInClaimingOrderWhileClaimedCodeTasksKeepTheirPlace) {
    // For "3,1," both coin tasks are claimed, 3 first: task 2 moves to the top, then come 3 and 1,
    // so index 1 is the claimed task 3. For "2," the claimed task pays a code, so the table's
    // order stands and index 1 is task 2.
    const OrderCase cases[] = {
        {"1,", {2, 3, 1}, 2},
        {"3,1,", {2, 3, 1}, 1},
        {"2,", {1, 2, 3}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        save().task = c.task;
        // Reaches even the highest target of 1000, so a hidden button can only come from the claim
        // and not from too short a distance.
        save().maxDistance = 1000;
        Open();
        EXPECT_EQ(Order(), c.rows);
        EXPECT_EQ(Page(c.claimedRow), 1);
        EXPECT_FALSE(ClaimShown(c.claimedRow)) << "a claimed row offers no claim button";
        // The window is closed, with frames to finish, so that the next turn opens it anew on the
        // next save.
        window().HideWindow();
        engine().RunFrames(20);
    }
}

TEST_F(TaskWindowTest, RowsShowTheTargetAndTheRewardOfCoinUnclaimedCodeAndClaimedCodeTasks) {
    // Over the 500 of the first two tasks, with nothing claimed: row 0 is the coin task and row 1
    // the code task, as in the table.
    save().maxDistance = 600;
    Open();
    EXPECT_EQ(Text(0, "n7"), "完成500米 即可获得以下奖励");
    EXPECT_EQ(Text(0, "n14"), "X200");
    EXPECT_EQ(Icon(0), TaskWindow::COIN_URL);
    EXPECT_EQ(Text(1, "n14"), "Velora手游60钻石激活码");
    EXPECT_EQ(Icon(1), TaskWindow::DIAMONT_URL);
    EXPECT_EQ(Page(1), 0);
    window().HideWindow();
    engine().RunFrames(20);

    save().task = "2,";
    // Each entry is the task id, a comma, the code and a semicolon. The row has to pick the code
    // by its task id and show it in place of the offer.
    save().activationCode = "2,QX7PLM42;";
    Open();
    EXPECT_EQ(Text(1, "n14"), "Velora手游中输入激活码  QX7PLM42获得奖励");
    EXPECT_EQ(Page(1), 1);
}

// Progress towards a 500 m task: the best distance over the target in metres and a bar filled as
// far, stopping at the target once it is passed.
TEST_F(TaskWindowTest, RowsShowTheBestDistanceTowardsTheTargetAsTextAndBar) {
    struct Case {
        int best;
        const char* text;
        float share;
    };
    // The share is the best distance over 500: 320 gives 0.64. For 1200 the plain quotient would
    // be 2.4, but text and bar both stop at the target, so the share is 1.
    for (const auto& c : {Case{0, "0/500米", 0}, Case{320, "320/500米", 0.64f}, Case{500, "500/500米", 1},
                          Case{1200, "500/500米", 1}}) {
        save().maxDistance = c.best;
        Open();
        EXPECT_EQ(Text(0, "progress"), c.text) << c.best;
        // The bar is measured against the track of the same row, so the check holds whatever width
        // the package gives them.
        const float track = Row(0)->GetChild("track")->Size().x;
        EXPECT_NEAR(Row(0)->GetChild("bar")->Size().x, track * c.share, 0.01f) << c.best;
        window().HideWindow();
        engine().RunFrames(20);
    }
}

TEST_F(TaskWindowTest, TheClaimButtonShowsOnceTheBestDistanceReachesTheTarget) {
    // One metre below the target of task 3 and exactly on it: reaching the target is enough, it
    // need not be passed.
    for (const auto& [distance, shown] : {std::pair{999, false}, std::pair{1000, true}}) {
        save().maxDistance = distance;
        Open();
        EXPECT_EQ(ClaimShown(RowOf(3)), shown) << distance;
        window().HideWindow();
        engine().RunFrames(20);
    }
}

TEST_F(TaskWindowTest, ACoinClaimPaysOnceAfterTheAdAndTellsTheHostAndTheMainScreen) {
    save().glod = 50;
    save().maxDistance = 600;
    int coinEvents = 0;
    EventMgr::Ins().RegisterEvent(EventConfig::CHANGE_TOTAL_GLOD, std::function<void()>([&] { ++coinEvents; }));
    std::vector<std::string> claims;
    // The recording device hands each sound event to the lambda, which keeps the source of the
    // claim sound alone. It is set before the window opens, so no sound of the claim can go by
    // unrecorded.
    context().Single<engine::AudioSystem>().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
        [&](const engine::SoundEvent& e) { if (e.clip == "Audio/claim") claims.push_back(e.source); }));
    Open();

    ASSERT_TRUE(Claim(RowOf(1)));
    EXPECT_EQ(AdMgr::Instance().adType, AdMgr::TYPE_GET_TASK);
    EXPECT_EQ(AdMgr::Instance().adIndex, 1);
    // A superset match, because other calls to the host do not matter here; the exact number of
    // ads is checked at the end.
    EXPECT_THAT(HostMethods(), testing::IsSupersetOf({"PlayAdVideo", "ClickAd"}));
    EXPECT_EQ(save().glod, 50) << "nothing before the ad is watched";

    CompleteAd();
    // 50 coins before and the 200 of task 1. The record is checked first and the file after it,
    // since a payment kept only in memory would be gone at the next start.
    EXPECT_EQ(save().glod, 250);
    EXPECT_EQ(save().task, "1,");
    EXPECT_NE(SaveFile().find(R"("glod":250)"), std::string::npos);
    EXPECT_NE(SaveFile().find(R"("task":"1,")"), std::string::npos);
    EXPECT_EQ(coinEvents, 1);
    EXPECT_THAT(claims, ElementsAre("dialog"));
    EXPECT_THAT(Calls("GetAward"), ElementsAre("GetAward 1"));
    // Task 1 has sunk from index 0 to index 2, which is why the checks below use row 2. The stale
    // press calls the handler directly because Claim gives up on a button that is not shown.
    EXPECT_THAT(Order(), ElementsAre(2, 3, 1));
    EXPECT_EQ(Page(2), 1);
    EXPECT_FALSE(ClaimShown(2));

    // A stale press or a repeated reward event pays nothing more.
    window().OnClickGetAward(2);
    EventMgr::Ins().DispachEvent(EventConfig::AD_GET_TASK_AWARD);
    EXPECT_EQ(save().glod, 250);
    EXPECT_EQ(save().task, "1,");
    // Still the one ad of the real claim: the stale press was refused before another was asked
    // for.
    EXPECT_THAT(Calls("PlayAdVideo"), testing::SizeIs(1));
    EXPECT_TRUE(log.HasError({"task 1", "claimed already"}));
    EXPECT_THAT(claims, testing::SizeIs(1));
}

TEST_F(TaskWindowTest, TheCloseButtonHasTheMainScreenRecomputeItsMarkerAndCloses) {
    int markerEvents = 0;
    EventMgr::Ins().RegisterEvent(EventConfig::INIT_MAIN_RED_POINT, std::function<void()>([&] { ++markerEvents; }));
    Open();
    // Far more frames than opening takes, so a window that closed by itself would be noticed.
    engine().RunFrames(300);
    EXPECT_TRUE(window().IsShowing()) << "no auto-close";
    window().ContentPane()->GetChild("n0")->OnClick().Call();
    engine().RunFrames(30);
    EXPECT_EQ(markerEvents, 1);
    EXPECT_FALSE(window().IsShowing());
}

/// The reference server with a codes file of its own (it remembers handed-out codes beside it).
class TaskCodeServerTest : public TaskWindowTest {
  public:
    TaskCodeServerTest() {
        // The server gets a copy because it records handed-out codes beside the file. Each test
        // thus starts with no code drawn, and the shipped folder stays as it was. The copy must be
        // there before the process starts, and the address is known only after that.
        std::filesystem::copy_file(std::filesystem::path(PARKOUR_SERVER_DATA) / "codes.json", codes.Path() / "codes.json");
        server = std::make_unique<net_testing::ServerProcess>(
            std::vector<std::string>{"--codes", (codes.Path() / "codes.json").string()});
        parkour::NetHeaderConfig::SetIP(server->Url());
    }
    /// The first shipped code of a type: the server hands them out in file order.
    static std::string FirstCode(const char* type) {
        // Reads the shipped file and not the server's copy. Types are keys written as strings, so
        // task type 3 is looked up as "3".
        std::ifstream in(std::filesystem::path(PARKOUR_SERVER_DATA) / "codes.json");
        return nlohmann::json::parse(in)[type][0].get<std::string>();
    }

    // Declared before the server and therefore destroyed after it, so the directory outlasts the
    // process object that was given a path in it.
    testing_support::TempDir codes;
    std::unique_ptr<net_testing::ServerProcess> server;
};

TEST_F(TaskCodeServerTest, ACodeClaimDrawsACodeOfTheTaskTypeDescramblesKeepsAndShowsIt) {
    // Stops here if the server gave no address, instead of waiting for a reply that cannot come.
    ASSERT_FALSE(server->Url().empty());
    save().maxDistance = 600;
    Open();
    ASSERT_TRUE(Claim(RowOf(2)));
    CompleteAd();
    EXPECT_THAT(Calls("GetAward"), ElementsAre("GetAward 2")) << "sent with the request, before any reply";
    ASSERT_TRUE(RunUntil([&] { return window().IsClaimed(2); }));

    const std::string code = FirstCode("3");
    // The expected code is the plain one from the file, so this holds only if the scrambled reply
    // was turned back before it was stored.
    EXPECT_EQ(save().activationCode, "2," + code + ";");
    EXPECT_EQ(save().task, "2,");
    EXPECT_NE(SaveFile().find("\"activationCode\":\"2," + code + ";\""), std::string::npos);
    EXPECT_EQ(Text(RowOf(2), "n14"), "Velora手游中输入激活码  " + code + "获得奖励");
    EXPECT_FALSE(ClaimShown(RowOf(2)));

    window().HideWindow();
    engine().RunFrames(20);
    Open();
    EXPECT_EQ(Text(RowOf(2), "n14"), "Velora手游中输入激活码  " + code + "获得奖励") << "rebuilt from the save";
}

TEST_F(TaskCodeServerTest, AReplyArrivingAfterAnotherClaimStartedGoesToItsOwnTask) {
    save().maxDistance = 600;
    Open();
    // The ad of task 2 is watched and its request sent; before the reply, task 1's ad is asked for.
    auto& ads = AdMgr::Instance();
    // Sets by hand what a claim of task 2 leaves in AdMgr and sends the reward event itself, which
    // puts the request on its way without an ad.
    ads.adType = AdMgr::TYPE_GET_TASK;
    ads.adIndex = 2;
    EventMgr::Ins().DispachEvent(EventConfig::AD_GET_TASK_AWARD);
    ASSERT_TRUE(Claim(RowOf(1)));
    // From here on adIndex names task 1 while the reply for task 2 is pending, so the reply has to
    // be matched by the task it was requested for and not by AdMgr.
    EXPECT_EQ(ads.adIndex, 1);

    ASSERT_TRUE(RunUntil([&] { return !save().activationCode.empty(); }));
    EXPECT_EQ(save().activationCode, "2," + FirstCode("3") + ";");
    EXPECT_EQ(save().task, "2,");
    // A reply credited to task 1 would have added its 200 coins.
    EXPECT_EQ(save().glod, 0);
    EXPECT_TRUE(ClaimShown(RowOf(1))) << "task 1 still waits for its own ad";
}

TEST_F(TaskCodeServerTest, ASecondClaimWhileTheCodeIsOnItsWayIsRefused) {
    save().maxDistance = 600;
    Open();
    ASSERT_TRUE(Claim(RowOf(2)));
    CompleteAd();
    // Calls the handler itself, so the refusal tested is the window's own and does not depend on
    // whether the button is shown.
    window().OnClickGetAward(RowOf(2));
    EXPECT_THAT(Calls("PlayAdVideo"), testing::SizeIs(1));
    EXPECT_TRUE(log.HasError({"task 2 is waiting for its code; not claimed again"}));
    ASSERT_TRUE(RunUntil([&] { return window().IsClaimed(2); }));
    EXPECT_EQ(save().activationCode, "2," + FirstCode("3") + ";");
}

TEST_F(TaskCodeServerTest, AFailedOrRefusedCodeRequestLeavesTheTaskClaimable) {
    // Type 9 is a type the server has no codes of: it answers success false.
    SetTasks(R"({"enity":[{"id":2,"type":9,"target":500,"award_type":2,"award_num":60}]})");
    save().maxDistance = 600;
    Open();
    // The table now holds a single task, so its row is 0.
    ASSERT_TRUE(Claim(0));
    CompleteAd();
    // Waits for the end of the request and not for a claim, which never comes here.
    Settle();
    EXPECT_FALSE(window().IsClaimed(2));
    EXPECT_EQ(save().task, "");
    EXPECT_EQ(save().activationCode, "");
    EXPECT_EQ(Page(0), 0);

    // Nobody listens here any more: the request fails outright.
    parkour::NetHeaderConfig::SetIP("http://127.0.0.1:1/");
    ASSERT_TRUE(Claim(0)) << "claimable again with another ad";
    CompleteAd();
    Settle();
    EXPECT_FALSE(window().IsClaimed(2));
    EXPECT_EQ(save().task, "");
    EXPECT_TRUE(ClaimShown(0));
    // One ad for each attempt: a failed request does not leave a free retry behind.
    EXPECT_THAT(Calls("PlayAdVideo"), testing::SizeIs(2));
}

/// A stand-in server whose "code/draw" answers one fixed code, scrambled as the real one does.
class StandInCodeServer {
  public:
    // The route and the connection limit are set before the server listens. Binding happens on the
    // test's thread, so the port is known before the listening thread starts, and the constructor
    // returns once the server runs or the wait is used up.
    StandInCodeServer() {
        server_.Post("/code/draw", [this](const httplib::Request&, httplib::Response& res) {
            // The handler runs on a thread of the server while Answer is called from the test, so
            // both take the lock around the code.
            std::lock_guard lock(mutex_);
            const nlohmann::json body = {{"status", {{"code", 0}, {"msg", "ok"}, {"success", true}}},
                                         {"enity", {{"type", 3}, {"code", parkour::GameTools::Encrypt(plainCode_)}}}};
            res.set_content(body.dump(), "application/json");
        });
        // A kept-alive connection would hold the server's stop for seconds.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StandInCodeServer() {
        // Stopping ends the listening call, which lets the join return. A thread still joinable
        // when it is destroyed would end the program.
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void Answer(std::string plainCode) {
        std::lock_guard lock(mutex_);
        plainCode_ = std::move(plainCode);
    }

  private:
    std::mutex mutex_;
    std::string plainCode_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(TaskWindowTest, ACodeTheServerWouldNeverMakeIsNotStoredAndTheTaskStaysClaimable) {
    using namespace std::string_literals;
    StandInCodeServer server;
    parkour::NetHeaderConfig::SetIP(server.Url());
    // The comma and the semicolon are the separators of the saved list: "AB,CD" would be stored as
    // "2,AB,CD;" and could not be read back clearly. The s suffix keeps the NUL inside the fourth
    // text, which is six characters long; a plain literal would be cut there. The last one tests
    // sheer length.
    for (const std::string& bad : {""s, "AB,CD"s, "AB;CD"s, "AB\nC\0D"s, std::string(8000, 'A')}) {
        SCOPED_TRACE(bad.substr(0, 10));
        // Set before the claim, since the code is read at the moment the request arrives.
        server.Answer(bad);
        save().maxDistance = 600;
        Open();
        ASSERT_TRUE(Claim(RowOf(2)));
        CompleteAd();
        Settle();
        EXPECT_FALSE(window().IsClaimed(2));
        EXPECT_EQ(save().activationCode, "");
        // Nothing was stored, so the next text starts from the same unclaimed record without a
        // reset.
        EXPECT_EQ(save().task, "");
        EXPECT_TRUE(ClaimShown(RowOf(2)));
        window().HideWindow();
        engine().RunFrames(20);
    }
    EXPECT_TRUE(log.HasError({"activation code for task 2", "not stored"}));
}

}  // namespace
