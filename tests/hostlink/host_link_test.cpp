// Calls out to the host and the host's messages in: delivery by object and method name at the
// start of a frame, and what happens to messages that cannot be delivered.

#include <gmock/gmock.h>

#include "engine/component_registry.h"
#include "engine_fixture.h"
#include "hostlink/host_link.h"
#include "hostlink/simulated_host.h"

namespace {

using hostlink::HostCall;
using hostlink::HostLink;
using hostlink::HostMessage;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::EngineTest;

// Writes what happens to it, in order, into a shared journal.
class Receiver : public engine::Component {
public:
    // Not owned, and null until AddReceiver sets it. It has to be set before the first frame,
    // because the start and update hooks use it without a check.
    std::vector<std::string>* journal = nullptr;
    // Optional hook that runs after the ping is in the journal, so it can look at the journal's
    // size to tell which ping it is in.
    std::function<void()> onPing;

    void Ping(const std::string& msg) {
        journal->push_back("ping:" + msg);
        if (onPing) onPing();
    }
    // Writes nothing to the journal before it throws, so the next entry comes from whatever is
    // delivered afterwards.
    void Fail(const std::string&) { throw std::runtime_error("broken receiver"); }

protected:
    void OnStart() override { journal->push_back("start"); }
    void OnUpdate() override { journal->push_back("update"); }
};

class HostLinkTest : public EngineTest {
protected:
    HostLinkTest() {
        engine().GetComponentRegistry().Register<Receiver>("Receiver").Method("Ping", &Receiver::Ping).Method(
            "Fail", &Receiver::Fail);
        link.SetReceiverName("HOST_RECEIVER");
    }

    // The journal can be attached after AddComponent because OnStart waits for the object's first
    // frame. The name is a parameter so that a test can create other receivers.
    std::shared_ptr<Receiver> AddReceiver(const std::string& name = "HOST_RECEIVER") {
        auto receiver = engine().CreateObject(name)->AddComponent<Receiver>();
        receiver->journal = &journal;
        return receiver;
    }

    // Initialised before the constructor body runs, which already uses it to set the receiver
    // name.
    HostLink& link = context().Single<HostLink>();
    std::vector<std::string> journal;
};

TEST_F(HostLinkTest, AMessageReachesTheNamedObjectAtTheStartOfTheNextFrame) {
    AddReceiver();
    // PostToReceiver fills in the name set in the fixture, while Post carries its own. Both
    // messages go into the same queue and keep their order.
    link.PostToReceiver("Ping", "first");
    link.Post({"HOST_RECEIVER", "Ping", ""});
    EXPECT_THAT(journal, IsEmpty()) << "nothing is delivered inside Post";

    engine().RunFrame();
    // Before the start and per-frame hooks of the same frame, in the order posted.
    EXPECT_THAT(journal, ElementsAre("ping:first", "ping:", "start", "update"));
    EXPECT_EQ(link.PendingCount(), 0u);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(HostLinkTest, AMessagePostedDuringDeliveryWaitsForTheNextFrame) {
    auto receiver = AddReceiver();
    receiver->onPing = [&] {
        // The size is 1 only while "ping:first" is the sole entry. When the echo arrives the
        // journal already holds three entries and becomes four, so it posts nothing and the
        // exchange ends.
        if (journal.size() == 1) link.PostToReceiver("Ping", "echo");
    };
    link.PostToReceiver("Ping", "first");
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("ping:first", "start", "update"));
    engine().RunFrame();
    // The second frame has no "start", since that hook runs once, and the echo again comes ahead
    // of the update.
    EXPECT_THAT(journal, ElementsAre("ping:first", "start", "update", "ping:echo", "update"));
}

TEST_F(HostLinkTest, UndeliverableMessagesAreLoggedOnceAndDroppedWhileTheRestArrive) {
    struct Case {
        const char* name;
        HostMessage message;
        // Parts that must be found in the logged error.
        std::vector<std::string_view> logged;
    };
    const std::vector<Case> cases = {
        {"unknown object", {"NOBODY", "Ping", "x"}, {"NOBODY", "no object"}},
        {"unknown method", {"HOST_RECEIVER", "Shout", "x"}, {"Shout", "no active component"}},
        {"inactive object", {"ASLEEP", "Ping", "x"}, {"ASLEEP", "no active component"}},
        {"no object name", {"", "Ping", "x"}, {"malformed", "no object name"}},
        {"no method name", {"HOST_RECEIVER", "", "x"}, {"malformed", "no method name"}},
        {"control character", {"HOST\nRECEIVER", "Ping", "x"}, {"malformed", "control"}},
        {"oversized message",
         {"HOST_RECEIVER", "Ping", std::string(HostLink::kMaxMessageBytes + 1, 'a')},
         {"malformed", "bytes"}},
        {"throwing method", {"HOST_RECEIVER", "Fail", "x"}, {"broken receiver"}},
    };
    AddReceiver();
    auto asleep = engine().CreateObject("ASLEEP");
    // This object does have a matching component, so the expected complaint is about activity and
    // not about a missing object.
    asleep->AddComponent<Receiver>()->journal = &journal;
    asleep->SetActive(false);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records start empty for each case, which lets the checks below count just this
        // case's entries.
        journal.clear();
        log.Clear();
        link.Post(c.message);
        // Queued behind the bad message and due in the same frame, to show that one failure, even
        // an exception, does not stop the rest of the queue.
        link.PostToReceiver("Ping", "after");
        engine().RunFrame();
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.HasError(c.logged)) << log.lines.back().text;
        // The front is a fair place to look because messages come before the start and update
        // hooks, and none of the bad messages writes to the journal.
        EXPECT_EQ(journal.front(), "ping:after") << "the bad message costs nothing else";
    }
}

TEST_F(HostLinkTest, AFloodBeyondTheQueueLimitIsCountedInOneLine) {
    AddReceiver();
    // Five more than the queue holds. The pings that arrive must number exactly kMaxPending, and
    // the five lost ones share a single error line.
    for (std::size_t i = 0; i < HostLink::kMaxPending + 5; ++i) link.PostToReceiver("Ping", "x");
    engine().RunFrame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "ping:x"), static_cast<long>(HostLink::kMaxPending));
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"5 dropped"}));
}

TEST_F(HostLinkTest, TheRecordingHostKeepsAndReportsEveryCallInOrder) {
    std::vector<HostCall> observed;
    // The callback and the host's own list are two separate records of the same calls, and both
    // are compared with the expected list below.
    auto host = std::make_shared<hostlink::RecordingHost>([&](const HostCall& call) { observed.push_back(call); });
    link.SetHost(host);

    link.CallHost("PlayAdVideo");
    link.CallHost("ClickAd", "0");
    // Arguments may mix strings and literals, and their number may vary; the host sees them all as
    // a list of strings.
    link.CallHost("GetAward", std::string("12"), "extra");

    const std::vector<HostCall> expected = {
        {"PlayAdVideo", {}}, {"ClickAd", {"0"}}, {"GetAward", {"12", "extra"}}};
    EXPECT_EQ(host->Calls(), expected);
    EXPECT_EQ(observed, expected);
}

TEST_F(HostLinkTest, CallsWithoutAHostOrAMethodNameAreDroppedWithALogLine) {
    link.CallHost("PlayAdVideo");
    // Counts lines of all levels. A missing host is an ordinary state and gives an info line,
    // while the empty method name below is an error.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Info);

    auto host = std::make_shared<hostlink::RecordingHost>();
    link.SetHost(host);
    link.CallHost("");
    EXPECT_TRUE(log.HasError({"without a method name"}));
    EXPECT_THAT(host->Calls(), IsEmpty());
}

TEST_F(HostLinkTest, TheSimulatedHostAnswersThroughTheReceiverInTheNextFrame) {
    AddReceiver();
    std::vector<std::string> reported;
    // The host is given the link because its answers travel back as posted messages, not as return
    // values.
    auto host = std::make_shared<hostlink::SimulatedHost>(
        link, [&](const HostCall& call) { reported.push_back(call.method); });
    // One call may have several answers; they arrive in this order within a single frame.
    host->AnswerWith("PlayAdVideo", {{"Ping", "watched"}, {"Ping", "again"}});
    link.SetHost(host);
    // Gets the receiver's start hook out of the way, so that after the clear the journal shows
    // only pings and one update.
    engine().RunFrame();
    journal.clear();

    link.CallHost("PlayAdVideo");
    // No answer is set for this method, so it is reported but brings no message back.
    link.CallHost("ClickAd", "0");
    EXPECT_THAT(journal, IsEmpty()) << "a host answers later, never inside the call";
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("ping:watched", "ping:again", "update"));
    EXPECT_THAT(reported, ElementsAre("PlayAdVideo", "ClickAd"));
}

}  // namespace
