/*
 * Runs the HTTP client against a real server on loopback, with replies collected as the engine's
 * frames go by. Tests start a request, then run frames until its handle reports that it is done or
 * a routine waiting on it resumes. The server and a port that refuses connections are shared by
 * the whole suite, while the engine and client belong to one test. A gate on the "/slow" page
 * holds a reply back for as long as a test needs a request to be under way.
 */
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "http/http_client.h"
#include "loopback_server.h"

namespace {

using engine::Component;
using engine::Routine;
using http::FormFields;
using http::HttpClient;
using http::HttpRequest;
using http::HttpSettings;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing_support::EngineTest;
using testing_support::LoopbackServer;
using testing_support::RefusingPort;

// Has no behaviour of its own; routines need a component to run on, and this is the plainest one.
class Host : public Component {};

class HttpClientTest : public EngineTest {
public:
    // Started once for the suite, because the server runs on a thread of its own. Its counters
    // therefore carry over from one test to the next, and a test that needs a fresh hit compares
    // with the earlier count.
    static void SetUpTestSuite() {
        server = std::make_unique<LoopbackServer>();
        refusing = std::make_unique<RefusingPort>();
    }
    static void TearDownTestSuite() {
        refusing.reset();
        server.reset();
    }
    // Each test begins with "/slow" holding its replies, whatever the test before it did.
    void SetUp() override { server->CloseGate(); }
    void TearDown() override {
        // Lets go of server handlers still waiting on "/slow", which could otherwise sit there for
        // up to ten seconds.
        server->OpenGate();
        EngineTest::TearDown();
    }

    HttpClient& client() { return context().Single<HttpClient>(); }

    /// Runs frames until `done` holds; the frames it took, or -1 if it never did. The pause
    /// only spares the CPU: the loopback reply needs real time to arrive.
    int RunFramesUntil(const std::function<bool()>& done, int limit = 20000) {
        // The condition is tested before each frame, so something already finished returns 0
        // without running one. It is tested once more after the last frame. The default limit with
        // its pauses comes to at least ten seconds.
        for (int frames = 0; frames < limit; ++frames) {
            if (done()) return frames;
            engine().RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done() ? limit : -1;
    }
    int RunUntilDone(const HttpRequest& request) {
        return RunFramesUntil([&] { return request.Done(); });
    }

    inline static std::unique_ptr<LoopbackServer> server;
    inline static std::unique_ptr<RefusingPort> refusing;
};

TEST_F(HttpClientTest, RepliesCarryTheirStatusAndBodyWhateverTheStatus) {
    struct Case {
        const char* path;
        long status;
        const char* body;
        bool succeeded;
        // Compared in full, so success must leave it empty.
        const char* errorText;
    };
    const Case cases[] = {
        {"/ok", 200, "hello", true, ""},
        {"/missing", 404, "no such page", false, "HTTP 404"},
        {"/to-ok", 200, "hello", true, ""},  // redirects are followed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request = client().Get(server->Url(c.path));
        // Only -1 means that the request never finished; 0 is a valid frame count.
        ASSERT_GE(RunUntilDone(request), 0);
        EXPECT_EQ(request.Status(), c.status);
        EXPECT_EQ(request.Body(), c.body);
        // A 404 is a complete reply, not a network failure. It keeps its status and body, and only
        // Succeeded and ErrorText show that it went wrong.
        EXPECT_THAT(request.NetworkError(), IsEmpty());
        EXPECT_EQ(request.Succeeded(), c.succeeded);
        EXPECT_EQ(request.ErrorText(), c.errorText);
    }
    EXPECT_EQ(client().InFlight(), 0u);
}

TEST_F(HttpClientTest, TheLibraryIsSetUpAheadOnceItHasLoadedAndRequestsThenRunAsEver) {
    HttpClient::Prepare();
    bool setUp = false;
    // The assignment inside the condition keeps the last answer for the check after the loop,
    // which gives loading about ten seconds at one try per millisecond.
    for (int wait = 0; wait < 10000 && !(setUp = HttpClient::SetUpIfLoaded()); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(setUp);
    HttpRequest request = client().Get(server->Url("/ok"));
    ASSERT_GE(RunUntilDone(request), 0);
    EXPECT_EQ(request.Body(), "hello");
}

TEST_F(HttpClientTest, NetworkFailuresEndWithErrorTextAndNoBody) {
    struct Case {
        const char* what;
        std::string url;
        // Null where the default settings will do.
        std::function<void(HttpSettings&)> adjust;
        const char* errorPart;  // empty: any error text
    };
    const Case cases[] = {
        {"connection refused", refusing->Url("/ok"), nullptr, ""},
        {"body over the limit", server->Url("/big"), [](auto& s) { s.maxBodyBytes = 1024; }, "1024 bytes"},
        {"unannounced body over the limit", server->Url("/big-chunked"), [](auto& s) { s.maxBodyBytes = 1024; },
         "1024 bytes"},
        {"redirect to a file", server->Url("/to-file"), nullptr, ""},
        {"redirect loop", server->Url("/loop"), [](auto& s) { s.maxRedirects = 3; }, ""},
        {"reply slower than the transfer timeout", server->Url("/slow"),
         [](auto& s) { s.transferTimeoutSeconds = 0.2; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so a small body limit or a short timeout does not leak into
        // the next one.
        HttpSettings settings;
        if (c.adjust) c.adjust(settings);
        client().SetSettings(settings);
        HttpRequest request = client().Get(c.url);
        ASSERT_GE(RunUntilDone(request), 0);
        EXPECT_THAT(request.NetworkError(), Not(IsEmpty()));
        // Every string contains the empty string, so cases without a fixed text pass here and rely
        // on the check above.
        EXPECT_THAT(request.NetworkError(), HasSubstr(c.errorPart));
        EXPECT_EQ(request.ErrorText(), request.NetworkError());
        EXPECT_FALSE(request.Succeeded());
        // Holds for the oversized pages too: the part that did arrive is not handed out.
        EXPECT_THAT(request.Body(), IsEmpty());
    }
}

TEST_F(HttpClientTest, ABodyExactlyAtTheLimitIsAccepted) {
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        // The limit is inclusive. The chunked page sends 8 pieces of 512 bytes, which is exactly
        // the 4096 allowed here.
        client().SetSettings({.maxBodyBytes = LoopbackServer::kBigSize});
        HttpRequest request = client().Get(server->Url(path));
        ASSERT_GE(RunUntilDone(request), 0);
        EXPECT_TRUE(request.Succeeded()) << request.ErrorText();
        EXPECT_EQ(request.Body().size(), LoopbackServer::kBigSize);
    }
}

TEST_F(HttpClientTest, UrlsOtherThanHttpAreRefusedUpFrontAndNeverSent) {
    int observed = 0;
    // Observers hear of requests that are sent, so a count of zero shows that none of these went
    // out.
    client().AddObserver([&](const http::RequestInfo&) { ++observed; });
    // Leaves the address, port and path of a page that does answer. The other schemes then point
    // at a live server, and only the scheme can be the reason for refusal.
    const std::string hostAndPath = server->Url("/ok").substr(std::string("http://").size());
    const std::string urls[] = {
        "ftp://" + hostAndPath, "file:///etc/passwd", "FILE:///etc/passwd", "gopher://" + hostAndPath,
        "dict://" + hostAndPath, hostAndPath,  // no scheme at all
        "", "http://", "not a url",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        // The check must cover both ways of starting a request.
        for (bool post : {false, true}) {
            HttpRequest request = post ? client().Post(url, {{"a", "1"}}) : client().Get(url);
            EXPECT_TRUE(request.Done());  // at once, before any frame
            EXPECT_THAT(request.NetworkError(), Not(IsEmpty()));
            EXPECT_EQ(request.Status(), 0);
        }
    }
    EXPECT_EQ(observed, 0);
    EXPECT_EQ(client().InFlight(), 0u);
}

TEST_F(HttpClientTest, ASlowReplyNeverBlocksAFrame) {
    auto host = engine().CreateObject("host")->AddComponent<Host>();
    std::string seen;
    // Frame counts are never negative, so -1 can stand for "not resumed yet".
    std::int64_t resumedIn = -1;
    // Takes pointers as parameters instead of capturing. Parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object and are lost if it goes first.
    auto fetch = [](HttpClientTest* t, std::string* seen, std::int64_t* resumedIn) -> Routine {
        HttpRequest request = t->client().Get(server->Url("/slow"));
        co_await request;
        *seen = request.Body();
        *resumedIn = t->engine().GetClock().FrameCount();
    };
    host->StartRoutine(fetch(this, &seen, &resumedIn));

    // The server holds its reply until told; frames keep coming meanwhile.
    ASSERT_GE(RunFramesUntil([] { return server->slowHits > 0; }), 0);
    const auto before = engine().GetClock().FrameCount();
    // These frames must all complete while the reply is held back, and the routine must still be
    // waiting afterwards.
    engine().RunFrames(30);
    EXPECT_EQ(engine().GetClock().FrameCount(), before + 30);
    EXPECT_EQ(resumedIn, -1);

    server->OpenGate();
    ASSERT_GE(RunFramesUntil([&] { return resumedIn >= 0; }), 0);
    EXPECT_EQ(seen, "late");
    EXPECT_EQ(client().InFlight(), 0u);
}

TEST_F(HttpClientTest, WaitForKeepsAnUnheldRequestAliveUntilItIsDone) {
    auto host = engine().CreateObject("host")->AddComponent<Host>();
    bool resumed = false;
    auto fetch = [](HttpClientTest* t, bool* resumed) -> Routine {
        // The request is a temporary with no named handle in the routine, so WaitFor has to keep
        // it going across the suspension.
        co_await http::WaitFor(t->client().Get(server->Url("/ok")));
        *resumed = true;
    };
    host->StartRoutine(fetch(this, &resumed));
    // No frame has run yet: StartRoutine runs the body at once, up to its first wait.
    EXPECT_EQ(client().InFlight(), 1u);
    ASSERT_GE(RunFramesUntil([&] { return resumed; }), 0);
}

TEST_F(HttpClientTest, ARequestIsReleasedWhenItsRoutineEndsEarlyAndNeverResumesIt) {
    struct Case {
        const char* how;
        // Ends the routine in one of three ways while its request is still open.
        std::function<void(engine::SceneObject&, Host&, engine::RoutineHandle)> end;
    };
    const Case cases[] = {
        {"object destroyed", [](auto& object, auto&, auto) { object.Destroy(); }},
        {"object deactivated", [](auto& object, auto&, auto) { object.SetActive(false); }},
        {"routine stopped", [](auto&, auto& host, auto handle) { host.StopRoutine(handle); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto object = engine().CreateObject("host");
        auto host = object->AddComponent<Host>();
        bool resumed = false;
        auto fetch = [](HttpClientTest* t, bool* resumed) -> Routine {
            // A local of the routine, so it lives in the coroutine's frame and its handle goes
            // away when that frame is destroyed.
            HttpRequest request = t->client().Get(server->Url("/slow"));
            co_await request;
            *resumed = true;
        };
        // The earlier cases also hit this page, so only a rise above this value shows that the
        // current request has arrived.
        const int hitsBefore = server->slowHits;
        auto handle = host->StartRoutine(fetch(this, &resumed));
        ASSERT_GE(RunFramesUntil([&] { return server->slowHits > hitsBefore; }), 0);  // on the wire
        ASSERT_EQ(client().InFlight(), 1u);

        c.end(*object, *host, handle);
        // One frame is allowed for the release; the ten after it would expose a late resume.
        engine().RunFrame();
        EXPECT_EQ(client().InFlight(), 0u);
        engine().RunFrames(10);
        EXPECT_FALSE(resumed);
    }
}

TEST_F(HttpClientTest, PostSendsItsFieldsUrlEncodedInOrder) {
    // Values that break if sent raw: "a&b=c" would read as two fields, and a plus sign as a space.
    // The non-ASCII name and the empty value must survive too.
    const FormFields form = {
        {"name", "张三"},
        {"note", "a&b=c d+e%"},
        {"empty", ""},
        {"count", "42"},
    };
    HttpRequest request = client().Post(server->Url("/form"), form);
    ASSERT_GE(RunUntilDone(request), 0);
    EXPECT_EQ(request.Body(), "thanks");

    // The server's thread writes these fields, so the lock is held for all the reads that follow.
    auto lock = server->Lock();
    EXPECT_EQ(server->lastContentType, "application/x-www-form-urlencoded");
    for (const auto& [name, value] : form) {
        SCOPED_TRACE(name);
        // Exactly one entry per name, which also makes the find on the next line certain to
        // succeed.
        ASSERT_EQ(server->lastForm.count(name), 1u);
        EXPECT_EQ(server->lastForm.find(name)->second, value);
    }
    // The names appear in the order given.
    const std::string& body = server->lastBody;
    EXPECT_LT(body.find("name="), body.find("&note="));
    // Searching for "&empty=&" also shows that a field without a value is still sent, with nothing
    // after its equals sign.
    EXPECT_LT(body.find("&note="), body.find("&empty=&"));
    EXPECT_LT(body.find("&empty=&"), body.find("&count=42"));
}

TEST_F(HttpClientTest, AnEmptyFormStillPosts) {
    HttpRequest request = client().Post(server->Url("/form"), {});
    ASSERT_GE(RunUntilDone(request), 0);
    EXPECT_TRUE(request.Succeeded()) << request.ErrorText();
    auto lock = server->Lock();
    EXPECT_THAT(server->lastBody, IsEmpty());
    // The content type is sent even when there are no fields to describe.
    EXPECT_EQ(server->lastContentType, "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, RequestsStillHeldWhenTheClientGoesReadAsFailed) {
    // Declared outside the block so that the handle outlives the client that made it.
    HttpRequest request;
    {
        engine::AppContext inner(testing_support::TestConfig());
        request = inner.Single<HttpClient>().Get(server->Url("/slow"));
        const int hitsBefore = server->slowHits;
        // Written out here because RunFramesUntil drives the fixture's engine, and this request
        // belongs to the inner one.
        for (int i = 0; i < 20000 && server->slowHits == hitsBefore; ++i) {
            inner.GetEngine().RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ASSERT_FALSE(request.Done());
    }
    // No frame runs after the inner context is gone, so its end alone must finish the request and
    // give it an error text.
    EXPECT_TRUE(request.Done());
    EXPECT_THAT(request.NetworkError(), HasSubstr("shut down"));
    EXPECT_FALSE(request.Succeeded());
}

TEST_F(HttpClientTest, BadSettingsAreLoggedAndLeaveTheOldOnes) {
    // A recognisable value. The bad settings below leave this field at its default, so finding 100
    // afterwards shows that they were rejected whole.
    client().SetSettings({.maxBodyBytes = 100});
    for (auto bad : {HttpSettings{.connectTimeoutSeconds = 0}, HttpSettings{.transferTimeoutSeconds = -1},
                     HttpSettings{.maxRedirects = -1}}) {
        client().SetSettings(bad);
    }
    EXPECT_EQ(client().Settings().maxBodyBytes, 100u);
    // One error for each of the three bad settings.
    EXPECT_EQ(log.ErrorCount(), 3u);
    EXPECT_TRUE(log.HasError({"http: timeouts must be positive", "settings unchanged"}));
}

TEST_F(HttpClientTest, AnEmptyHandleReadsAsAFailedFinishedRequest) {
    // Belongs to no client. It counts as done, so code that waits for it does not wait forever.
    HttpRequest none;
    EXPECT_TRUE(none.Done());
    EXPECT_FALSE(none.Succeeded());
    EXPECT_THAT(none.ErrorText(), Not(IsEmpty()));
}

}  // namespace
