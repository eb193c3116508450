/*
 * Runs text scripts against live views and windows and checks the JSON lines that come back. SetUp
 * adds the UI commands and the dump keys to a script driver, Run feeds it a script and parses each
 * printed line, and the tests compare the results with the manager's state. Paths in scripts start
 * with a view or window class name.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "driver/script_driver.h"
#include "driver/ui_commands.h"
#include "screens/main_view.h"
#include "screens/touch_screen_view.h"
#include "ui/ui_component.h"
#include "view/view_dump.h"
#include "view_fixture.h"

namespace {

using nlohmann::json;
using testing::ElementsAre;

class PopupWindow : public parkour::BaseWindow {
  public:
    static parkour::ViewAttr Attr() { return {"Test/UI/Views", "Views", "Popup", false}; }
    // Attr is static, so the window passes its own class for the descriptor to be found.
    void InitUI() override { CreateWindow<PopupWindow>(); }

  protected:
    // Left empty because the base hook would close the window by itself after a second.
    void OnShown() override {}
};

class ViewDumpTest : public view_testing::ViewTest {
  public:
    // Declared before the driver that writes to it, so it is built first and destroyed last.
    std::ostringstream out;
    // Hides the fixture's GameDriver member of the same name. A name before :: ignores variables,
    // so driver:: still means the namespace.
    driver::ScriptDriver driver{engine(), out};

    void SetUp() override {
        driver::AddUiCommands(driver, context());
        parkour::AddViewDumpKeys(driver, context());
    }

    std::vector<json> Run(const std::string& script) {
        // Drops the output of earlier runs, so the returned lines belong to this script alone.
        out.str("");
        std::istringstream in(script);
        EXPECT_EQ(driver.Run(in), 0) << out.str();
        std::vector<json> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);) lines.push_back(json::parse(line));
        return lines;
    }
};

TEST_F(ViewDumpTest, DumpViewsListsClassVisibilityAndOrderInTheManagersOrder) {
    mgr().showNextView<parkour::TouchScreenView>();
    mgr().showNextView<parkour::MainView>();
    auto lines = Run("dump views\nvisible MainView/n1\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["value"], json::parse(R"({"views": [
        {"class": "TouchScreenView", "visible": true, "order": 1000},
        {"class": "MainView", "visible": true, "order": 2}]})"));
    EXPECT_EQ(lines[1]["visible"], true);

    mgr().HideView<parkour::MainView>();
    lines = Run("dump views\n");
    EXPECT_EQ(lines[0]["value"]["views"].size(), 1u);
}

TEST_F(ViewDumpTest, WindowPathsReachTheContentAndDumpWindowsTellsWhetherTheyShow) {
    context().Single<ui::UiPackages>().AddPackage("Test/UI/Views");
    mgr().showWindow<PopupWindow>();
    auto lines = Run("visible PopupWindow/n1\ndump windows\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["visible"], true);
    EXPECT_EQ(lines[1]["value"], json::parse(R"({"windows": [{"class": "PopupWindow", "showing": true}]})"));

    mgr().FindWindow<PopupWindow>()->HideWindow();
    // Half a second outlasts the close animation. The window then stays listed as not showing, and
    // back() picks the dump whatever came before it.
    lines = Run("wait 0.5\ndump windows\n");
    EXPECT_EQ(lines.back()["value"]["windows"][0]["showing"], false);
}

TEST_F(ViewDumpTest, AnUnknownRootIsAScriptError) {
    // Bypasses the Run helper, which expects exit code 0.
    std::istringstream in("visible NoSuchView/n1\n");
    EXPECT_EQ(driver.Run(in), 2);
}

}  // namespace
