#include <gmock/gmock.h>

#include <map>
#include <sstream>

#include "driver/script_driver.h"
#include "driver/ui_commands.h"
#include "ui/swipe_gesture.h"
#include "ui/ui_panel.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing_support::kMainPackage;
using testing_support::UiTest;

/// A screen built from the test package, wired as a screen would wire it.
class UiCommandsTest : public UiTest {
public:
    std::ostringstream out;
    std::unique_ptr<driver::ScriptDriver> driver;
    std::shared_ptr<engine::SceneObject> view;
    std::unique_ptr<ui::SwipeGesture> swipe;
    std::vector<std::string> swipes;

    void SetUp() override {
        UiTest::SetUp();
        AddPackage("Game/UI/Main", kMainPackage);
        view = engine().CreateObject("MainView");
        auto panel = view->AddComponent<ui::UiPanel>();
        panel->packageName = "Main";
        panel->componentName = "Main";
        ASSERT_TRUE(panel->CreateUi());
        auto& main = *panel->Ui();
        auto* count = main.GetChildAs<ui::TextField>("n4");
        main.GetChild("n5")->OnClick().Add([count, &main] {
            count->SetText(std::to_string(std::stoi(count->Text()) + 1));
            main.GetController("c1")->SetSelectedIndex(2);
        });
        auto* list = main.GetChildAs<ui::VirtualList>("n8");
        list->SetItemRenderer([](int i, ui::UiComponent& row) {
            row.GetChildAs<ui::TextField>("n1")->SetText("task " + std::to_string(i));
        });
        list->SetNumItems(10);
        list->OnClickItem().Add([count](ui::UiComponent& row) { count->SetText(row.GetChildAs<ui::TextField>("n1")->Text()); });
        swipe = std::make_unique<ui::SwipeGesture>(main);
        swipe->OnBegin().Add([this](glm::vec2 p) { swipes.push_back("begin " + std::to_string(int(p.y))); });
        swipe->OnEnd().Add([this](glm::vec2 p) { swipes.push_back("end " + std::to_string(int(p.y))); });

        driver = std::make_unique<driver::ScriptDriver>(engine(), out);
        driver::AddUiCommands(*driver, context());
    }

    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver->Run(in);
    }
    std::vector<json> Lines() const {
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
};

TEST_F(UiCommandsTest, ClicksThroughAScreenAndReadsWhatItShows) {
    ASSERT_EQ(Run("text MainView/n4\n"
                  "page MainView\n"
                  "click MainView/n5\n"
                  "text MainView/n4\n"
                  "page MainView c1\n"
                  "text MainView/n5\n"
                  "list-click MainView/n8 7\n"
                  "text MainView/n4\n"
                  "text MainView/n8/#9/n1\n"
                  "visible MainView/n9\n"
                  "swipe MainView 0 -120\n"),
              0)
        << out.str();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 8u) << out.str();
    EXPECT_EQ(lines[0], json::parse(R"({"kind":"ui","path":"MainView/n4","text":"0"})"));
    EXPECT_EQ(lines[1]["page"], 0);
    EXPECT_EQ(lines[2]["text"], "1");
    EXPECT_EQ(lines[3]["page"], 2);
    EXPECT_EQ(lines[4]["text"], "开始");
    EXPECT_EQ(lines[5]["text"], "task 7");
    EXPECT_EQ(lines[6]["text"], "task 9") << "a row path scrolls its row into view";
    EXPECT_EQ(lines[7]["visible"], false) << "hidden by its page rule";
    // Four moves of 30 units: the begin comes at the first step past the sensitivity.
    EXPECT_THAT(swipes, ElementsAre("begin -30", "end -120"));
}

TEST_F(UiCommandsTest, HiddenOrMissingTargetsAreScriptErrorsNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"click MainView/n9\n", "line 1: click: MainView/n9 is hidden"},
        {"echo x\nclick MainView/nope\n", "line 2: click: MainView has no child"},
        {"click Nowhere/n5\n", "no view or window"},
        {"list-click MainView/n4 0\n", "is not a list"},
        {"list-click MainView/n8 10\n", "has no row 10"},
        {"text MainView/n9\n", "is a loader, which has no text"},
        {"page MainView/n4\n", "has no controller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        out.str("");
        EXPECT_EQ(Run(c.script), 2);
        EXPECT_THAT(out.str(), testing::HasSubstr(c.message));
    }
    out.str("");
    view->SetActive(false);
    EXPECT_EQ(Run("visible MainView\nvisible NotBuiltYet\nclick MainView/n5\n"), 2);
    const auto lines = Lines();
    EXPECT_EQ(lines[0]["visible"], false) << "an inactive view is off screen";
    EXPECT_EQ(lines[1]["visible"], false);
    EXPECT_EQ(lines[2]["kind"], "error");
}

// The shown tree lists what a player sees with its paths, and marks as cut a text that does not
// fit its field, an object that leaves the design area or a clipping frame; rows scrolled half
// out of their list are not cut, the list scrolls.
TEST_F(UiCommandsTest, DumpUiListsTheShownTreeAndMarksWhatIsCut) {
    auto& main = *view->GetComponent<ui::UiPanel>()->Ui();
    auto* count = main.GetChildAs<ui::TextField>("n4");
    count->SetSize({120, 40});
    count->SetText("12345");  // fits one line of 120 at size 24
    auto* title = main.GetChildAs<ui::UiComponent>("n5")->GetChildAs<ui::TextField>("title");
    title->SetSize({200, 40});
    title->SetText("开始开始开始开始开始开始开始开始开始开始");  // ten ems of 24 wrap to two lines in a 40 high field
    main.GetChild("n10")->SetPosition({0, 1250});           // 100 high from 1250: past the bottom
    auto* box = main.GetChildAs<ui::UiComponent>("n10");
    box->SetClipsChildren(true);
    box->GetChild("n2")->SetPosition({650, 0});              // 80 wide from 650 in a 600 wide clipping row
    main.GetChildAs<ui::VirtualList>("n8")->SetScrollPosition(50);

    ASSERT_EQ(Run("dump ui\ndump ui MainView/n5\ndump ui MainView/n9\n"), 0) << out.str();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    std::map<std::string, json> byPath;
    for (const auto& object : lines[0]["value"]["objects"]) byPath[object["path"]] = object;

    EXPECT_EQ(byPath.at("MainView")["rect"], json::parse("[0,0,720,1280]"));
    EXPECT_EQ(byPath.at("MainView/n4")["text"], "12345");
    EXPECT_FALSE(byPath.at("MainView/n4").contains("cut"));
    EXPECT_EQ(byPath.at("MainView/n5")["kind"], "button");
    EXPECT_EQ(byPath.at("MainView/n5")["rect"], json::parse("[100,200,200,80]"));
    EXPECT_EQ(byPath.at("MainView/n5/title")["cut"], true);
    EXPECT_EQ(byPath.at("MainView/n10")["cut"], true);
    EXPECT_EQ(byPath.at("MainView/n10/n2")["cut"], true);
    EXPECT_FALSE(byPath.at("MainView/n10/n1").contains("cut"));
    EXPECT_FALSE(byPath.contains("MainView/n9")) << "hidden on this page";
    // Rows by their index; the first is scrolled half out of the list and is not cut for it.
    ASSERT_TRUE(byPath.contains("MainView/n8/#0/n1"));
    EXPECT_EQ(byPath.at("MainView/n8/#0/n1")["text"], "task 0");
    EXPECT_FALSE(byPath.at("MainView/n8/#0").contains("cut"));

    // Under a path: that object and its children only; a hidden one shows nothing.
    std::vector<std::string> underButton;
    for (const auto& object : lines[1]["value"]["objects"]) underButton.push_back(object["path"]);
    EXPECT_THAT(underButton, ElementsAre("MainView/n5", "MainView/n5/title"));
    EXPECT_TRUE(lines[2]["value"]["objects"].empty());

    EXPECT_EQ(Run("dump ui MainView/nope\n"), 2);
    EXPECT_EQ(Run("dump frame MainView\n"), 2);
}

}  // namespace
