// The poster screen on the shipped package: the link of each page, the page bounds and the
// buttons that follow them, the page kept between showings, the way back, and missing links.

#include <gmock/gmock.h>

#include "engine/system_services.h"
#include "screens/main_view.h"
#include "screens/poster_view.h"
#include "screens/start_scene.h"
#include "run/run_scene.h"
#include "host/sdk_controller.h"
#include "screens_fixture.h"
#include "ui/page_controller.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"

namespace {

using parkour::PosterView;
using parkour::SystemConfig;
using testing::ElementsAre;

/// Records the URLs the screen asks the browser to open.
class RecordingSystem final : public engine::SystemBackend {
  public:
    // Holds a reference to the test's own list, because the backend itself is handed over to
    // SystemServices and the test keeps no pointer to it.
    explicit RecordingSystem(std::vector<std::string>& urls) : urls_(urls) {}
    void OpenUrl(const std::string& url) override { urls_.push_back(url); }
    void Quit() override {}

  private:
    std::vector<std::string>& urls_;
};

const std::vector<SystemConfig> kTwoLinks = {{1, "a.example.com/game", 1}, {2, "b.example.com/get", 1}};

class PosterViewTest : public screens_testing::ScreensTest {
  public:
    PosterViewTest() {
        parkour::RegisterGameComponents(engine().GetComponentRegistry());
        PrepareViews();
        parkour::CreateHostReceiver(context());
        parkour::LoadRunScene(engine());
        // From here on an opened link ends up in urls instead of a browser.
        context().Single<engine::SystemServices>().SetBackend(std::make_unique<RecordingSystem>(urls));
    }

    // The frames give the list time to build the rows that Poster reads. The returned reference
    // outlives the local pointer, so it relies on the manager keeping the view, which it does even
    // while the view is hidden.
    PosterView& Open(const std::vector<SystemConfig>& configs = kTwoLinks) {
        auto view = mgr().showNextView<PosterView>(configs);
        engine().RunFrames(20);
        return *view;
    }
    // Refuses a hidden button, so a test cannot press what a player could not see. A failed ASSERT
    // leaves this helper alone; the calling test carries on.
    void Press(PosterView& view, const char* name) {
        auto* button = view.SearchChild(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->VisibleInTree()) << name << " pressed while hidden";
        button->OnClick().Call();
    }
    static bool Shown(PosterView& view, const char* name) { return view.SearchChild(name)->VisibleInTree(); }
    /// The poster in view: the picture of the list row the page shows.
    static std::string Poster(PosterView& view) {
        // The list is virtual and may have no row for a page, in which case the text returned
        // makes the failed comparison readable.
        auto* row = view.list->RowAt(view.Page());
        return row ? row->GetChildAs<ui::Loader>("n0")->Url() : "<no row in view>";
    }
    std::vector<std::string> GotoCalls() const {
        std::vector<std::string> out;
        for (const auto& call : host->Calls()) {
            if (call.method == "ClickGoto") out.push_back(call.method + " " + (call.args.empty() ? "" : call.args[0]));
        }
        return out;
    }

    std::vector<std::string> urls;
};

TEST_F(PosterViewTest, TheFirstPageLinksEntryZeroAndTheOtherTwoEntryOneEachTellingTheHost) {
    auto& view = Open();
    std::vector<std::string> posters;
    for (int page = 0; page < PosterView::POSTER_COUNT; ++page) {
        EXPECT_EQ(view.Page(), page);
        posters.push_back(Poster(view));
        Press(view, "n7");
        // The last page has no next button on show, and Press would fail on it.
        if (page < PosterView::POSTER_COUNT - 1) Press(view, "n5");
    }
    EXPECT_THAT(posters, ElementsAre("Game/Bg/1", "Game/Bg/2", "Game/Bg/3"));
    EXPECT_THAT(urls, ElementsAre("https://a.example.com/game", "https://b.example.com/get", "https://b.example.com/get"));
    EXPECT_THAT(GotoCalls(), ElementsAre("ClickGoto 0", "ClickGoto 0", "ClickGoto 0"));
}

TEST_F(PosterViewTest, PagesStayWithinThePostersAndThePreviousAndNextButtonsHideAtTheEnds) {
    auto& view = Open();
    EXPECT_FALSE(Shown(view, "n3"));
    EXPECT_TRUE(Shown(view, "n5"));
    // Called directly because the button is hidden here and Press would refuse it. The handler
    // must hold the page at 0 by itself, as OnClickNext must at 2.
    view.OnClickPre();
    EXPECT_EQ(view.Page(), 0);

    Press(view, "n5");
    EXPECT_TRUE(Shown(view, "n3"));
    EXPECT_TRUE(Shown(view, "n5"));
    Press(view, "n5");
    EXPECT_EQ(view.Page(), 2);
    EXPECT_FALSE(Shown(view, "n5"));
    view.OnClickNext();
    EXPECT_EQ(view.Page(), 2);
    EXPECT_EQ(Poster(view), "Game/Bg/3");

    Press(view, "n3");
    Press(view, "n3");
    EXPECT_EQ(view.Page(), 0);
    EXPECT_EQ(Poster(view), "Game/Bg/1");
}

TEST_F(PosterViewTest, BackOpensTheMainScreenAndTheNextShowingKeepsThePage) {
    auto& view = Open();
    Press(view, "n5");
    Press(view, "n5");
    Press(view, "n4");
    engine().RunFrames(20);
    EXPECT_TRUE(mgr().findView<parkour::MainView>() && mgr().findView<parkour::MainView>()->IsShown());
    EXPECT_FALSE(view.IsShown());

    // Showing the screen again gives the same view object, which is why page 2 and its poster
    // survive the trip to the main screen.
    auto& again = Open();
    EXPECT_EQ(&again, &view);
    EXPECT_EQ(again.Page(), 2);
    EXPECT_EQ(Poster(again), "Game/Bg/3");
}

struct MissingLink {
    std::vector<SystemConfig> configs;
    int page;
    const char* logged;
};

TEST_F(PosterViewTest, APageWithoutItsLinkEntryOnlyLogs) {
    // In the first three cases the list is too short for the entry the page needs. The last one
    // has its entry, but nothing follows the scheme, so the address is refused when it is opened.
    const MissingLink cases[] = {
        {{}, 0, "has no entry 0 for the link of page 0"},
        {{{1, "a.example.com/game", 1}}, 1, "has no entry 1 for the link of page 1"},
        {{{1, "a.example.com/game", 1}}, 2, "has no entry 1 for the link of page 2"},
        {{{1, "", 1}}, 0, "open url: refused 'https://'"},  // no host to open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto& view = Open(c.configs);
        // The view keeps its page between showings, so each case has to set its own; the fourth
        // would otherwise start on page 2.
        view.SwitchController(c.page);
        // Counted after the opening, so that the one extra error can come from the press alone.
        const auto errors = log.ErrorCount();
        Press(view, "n7");
        EXPECT_EQ(log.ErrorCount(), errors + 1);
        EXPECT_TRUE(log.HasError({c.logged}));
    }
    EXPECT_THAT(urls, testing::IsEmpty());
    // The host hears of a click only when the link was opened, so a failed press must leave no
    // ClickGoto either.
    EXPECT_THAT(GotoCalls(), testing::IsEmpty());
}

}  // namespace
