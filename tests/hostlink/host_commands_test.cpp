// The headless bindings: `host METHOD [MSG]` in; host, open-url and quit lines out.

#include <gmock/gmock.h>

#include <sstream>

#include "driver/host_commands.h"
#include "driver/script_driver.h"
#include "engine/component_registry.h"
#include "engine/system_services.h"
#include "engine_fixture.h"
#include "hostlink/host_link.h"
#include "hostlink/simulated_host.h"

namespace {

using hostlink::HostLink;
using nlohmann::json;
using testing::ElementsAre;
using testing_support::EngineTest;

// Stands in for the game's receiver: each message makes the calls a game would.
class GameReceiver : public engine::Component {
public:
    // Messages as received, in arrival order. The script test sends "hello  world" and expects
    // both spaces, so the text after the method name must not be split or trimmed inside.
    std::vector<std::string> heard;

    void Ping(const std::string& msg) {
        heard.push_back(msg);
        auto& context = engine::AppContext::Current();
        // The order of these four calls is the order of the output lines the first test expects.
        // The last one is refused, so it leaves a log entry and no line in the output.
        context.Single<HostLink>().CallHost("PlayAdVideo");
        context.Single<HostLink>().CallHost("ClickAd", "0");
        context.Single<engine::SystemServices>().OpenUrl("https://example.com/p?q=1");
        context.Single<engine::SystemServices>().OpenUrl("file:///etc/passwd");
    }
    void Leave() { engine::AppContext::Current().Single<engine::SystemServices>().Quit(); }
};

class HostCommandsTest : public EngineTest {
protected:
    HostCommandsTest() {
        // The strings given here are the names that a script's host lines use to pick a method.
        engine().GetComponentRegistry().Register<GameReceiver>("GameReceiver")
            .Method("Ping", &GameReceiver::Ping)
            .Method("Leave", &GameReceiver::Leave);
        // Delivery goes by object name, so this must match the name of the object created on the
        // next line.
        context().Single<HostLink>().SetReceiverName("RECEIVER");
        receiver = engine().CreateObject("RECEIVER")->AddComponent<GameReceiver>();
        log.AllowError({"refused", "file:///etc/passwd"});  // each Ping asks for it
    }

    // Reads the whole output as one JSON value per line. The parser throws on anything else, so
    // stray text in the output fails the test.
    std::vector<json> Lines() const {
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    // Declared before the driver, which is built with a reference to it; members are initialised
    // in declaration order.
    std::ostringstream out;
    driver::ScriptDriver driver{engine(), out};
    std::shared_ptr<GameReceiver> receiver;
};

TEST_F(HostCommandsTest, HostMessagesInAndHostUrlAndQuitLinesOut) {
    {
        driver::HostCommands commands(driver, context());
        // Each host line only queues a message and the next step delivers it. Ping runs in frame 1
        // and Leave in frame 2, where it quits, so nine of the last ten frames and the echo never
        // happen.
        std::istringstream script("host Ping hello  world\nstep\nhost Leave\nstep 10\necho never\n");
        EXPECT_EQ(driver.Run(script), 0);
    }
    EXPECT_THAT(receiver->heard, ElementsAre("hello  world"));
    EXPECT_EQ(engine().GetClock().FrameCount(), 2) << "the frame that quit is the last";
    EXPECT_THAT(Lines(), ElementsAre(json{{"kind", "host"}, {"method", "PlayAdVideo"}, {"args", json::array()}},
                                     json{{"kind", "host"}, {"method", "ClickAd"}, {"args", {"0"}}},
                                     json{{"kind", "open-url"}, {"url", "https://example.com/p?q=1"}},
                                     json{{"kind", "quit"}}));
    EXPECT_TRUE(log.HasError({"refused", "file:///etc/passwd"}));

    // The bindings are gone with their owner: nothing points at them any more.
    auto& link = context().Single<HostLink>();
    EXPECT_EQ(link.GetHost(), nullptr);
    link.CallHost("PlayAdVideo");
    EXPECT_EQ(out.str().find("never"), std::string::npos);
}

TEST_F(HostCommandsTest, TheSimulatedHostPrintsAndAnswers) {
    driver::HostCommands commands(driver, context(), hostlink::HostMode::Simulated);
    auto* simulated = dynamic_cast<hostlink::SimulatedHost*>(&commands.GetHost());
    ASSERT_NE(simulated, nullptr);
    // Each answer is a method name and a message. This one turns the ad call made inside Ping into
    // a Leave message, which ends the run.
    simulated->AnswerWith("PlayAdVideo", {{"Leave", ""}});

    // Frame 1 delivers Ping and queues the answer, frame 2 delivers Leave and quits, and the third
    // step adds no frame.
    std::istringstream script("host Ping\nstep\nstep\nstep\n");
    EXPECT_EQ(driver.Run(script), 0);
    // A host line without a message delivers an empty string.
    EXPECT_THAT(receiver->heard, ElementsAre(""));
    EXPECT_EQ(engine().GetClock().FrameCount(), 2) << "answered in the frame after the call";
    EXPECT_EQ(Lines().back(), (json{{"kind", "quit"}}));
}

TEST_F(HostCommandsTest, HostWithoutAMethodIsAScriptError) {
    driver::HostCommands commands(driver, context());
    std::istringstream script("host\n");
    // A script error gives 2, while a script that ends by quitting gives 0 as in the tests above.
    EXPECT_EQ(driver.Run(script), 2);
    EXPECT_EQ(Lines().back()["kind"], "error");
}

}  // namespace
