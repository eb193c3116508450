// The game in a real window on a virtual display, with the simulated host: from the first start
// to the main screen, the exit dialog over it, a run started by a click, each as a screenshot.

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "backend/window.h"
#include "child_process.h"
#include "log_lines.h"
#include "temp_dir.h"

namespace {

using json = nlohmann::json;
using testing_support::ChildProcess;
using testing_support::TempDir;

// The window's default size, the 720 x 1280 design fitted into it.
constexpr int kWidth = 450;
constexpr int kHeight = 800;

/// Distinct colours, coarsened so that anti-aliasing does not count: a blank frame has one.
std::size_t Colours(const backend::Pixels& p) {
    std::set<int> seen;
    for (int y = 0; y < p.height; y += 4) {
        for (int x = 0; x < p.width; x += 4) {
            const auto* c = p.At(x, y);
            seen.insert((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
        }
    }
    return seen.size();
}

/// Share of pixels whose colour differs clearly between two frames of one size.
double Differing(const backend::Pixels& a, const backend::Pixels& b) {
    std::size_t differing = 0, all = 0;
    for (int y = 0; y < a.height; y += 2) {
        for (int x = 0; x < a.width; x += 2, ++all) {
            const auto *p = a.At(x, y), *q = b.At(x, y);
            for (int i = 0; i < 3; ++i) {
                if (std::abs(int(p[i]) - int(q[i])) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return all ? double(differing) / double(all) : 0;
}

/// Of every `dump ui` among `lines`: the objects marked cut, and the screens (first path names)
/// that were dumped.
std::pair<std::vector<std::string>, std::set<std::string>> CutObjects(const std::vector<json>& lines) {
    std::vector<std::string> cut;
    std::set<std::string> seen;
    for (const auto& line : lines) {
        if (line["kind"] != "state") continue;
        for (const auto& object : line["value"]["objects"]) {
            seen.insert(object["path"].get<std::string>().substr(0, object["path"].get<std::string>().find('/')));
            if (object.value("cut", false)) cut.push_back(object.dump());
        }
    }
    return {cut, seen};
}

class WindowGameTest : public testing::Test {
  public:
    std::vector<json> Play(const std::string& script, const std::vector<std::string>& extraFlags = {}) {
        return PlayIn(data, script, extraFlags);
    }
    std::vector<json> PlayIn(const TempDir& dataDir, const std::string& script,
                             const std::vector<std::string>& extraFlags = {}) {
        std::vector<std::string> argv{PARKOUR_EXE, "--window-script", "-", "--seed", "1", "--today", "20260305",
                                      "--data-dir", dataDir.Path().string(), "--server", "http://127.0.0.1:9/"};
        argv.insert(argv.end(), extraFlags.begin(), extraFlags.end());
        ChildProcess game(argv);
        game.Write(script);
        game.CloseInput();
        std::vector<json> lines;
        for (const auto& line : game.ReadAll()) lines.push_back(json::parse(line));
        EXPECT_EQ(game.Wait(), 0);
        for (const auto& text : e2e_testing::UnexpectedLogErrors(lines)) ADD_FAILURE() << "unexpected error line: " << text;
        return lines;
    }
    backend::Pixels Shot(const std::string& name) {
        std::string error;
        auto pixels = backend::LoadPng(shots.Path() / name, error);
        EXPECT_TRUE(pixels) << name << ": " << error;
        return pixels ? *pixels : backend::Pixels{};
    }
    std::string ShotPath(const std::string& name) const { return (shots.Path() / name).string(); }

    TempDir data;
    TempDir shots;
};

std::vector<json> Of(const std::vector<json>& lines, const std::string& kind) {
    std::vector<json> out;
    for (const auto& line : lines) {
        if (line["kind"] == kind) out.push_back(line);
    }
    return out;
}

TEST_F(WindowGameTest, TheMainScreenTheExitDialogAndARunAreDrawnInTheWindow) {
    const auto lines = Play("step\n"
                            "click PrivacyView/n14\n"  // first start: agree, then the login answers
                            "wait 2\n"
                            "dump views\n"
                            "screenshot " + ShotPath("main.png") + "\n"
                            "key escape 0.1\n"
                            "visible DesktopExitDialog/stay\n"
                            "screenshot " + ShotPath("exit.png") + "\n"
                            "click DesktopExitDialog/stay\n"
                            "click MainView/n4\n"
                            "wait 2\n"
                            "dump run\n"
                            "screenshot " + ShotPath("run.png") + "\n");
    ASSERT_THAT(Of(lines, "error"), testing::IsEmpty());
    const auto views = Of(lines, "state").at(0)["value"]["views"];
    EXPECT_THAT(views.dump(), testing::HasSubstr(R"({"class":"MainView","order":2,"visible":true})"));
    EXPECT_EQ(Of(lines, "ui").at(0)["visible"], true) << "Escape on the main screen asks before quitting";
    EXPECT_EQ(Of(lines, "state").at(1)["value"]["isStart"], true);
    const auto screenshots = Of(lines, "screenshot");
    ASSERT_EQ(screenshots.size(), 3u);
    for (const auto& line : screenshots) {
        EXPECT_EQ(line["width"], kWidth);
        EXPECT_EQ(line["height"], kHeight);
    }

    const auto main = Shot("main.png"), exit = Shot("exit.png"), run = Shot("run.png");
    for (const auto* shot : {&main, &exit, &run}) {
        ASSERT_EQ(shot->width, kWidth);
        ASSERT_EQ(shot->height, kHeight);
        EXPECT_GT(Colours(*shot), 20u) << "not blank";
    }
    EXPECT_GT(Differing(main, run), 0.3) << "the run looks nothing like the main screen";
    EXPECT_GT(Differing(main, exit), 0.5) << "the dialog's backdrop darkens the whole screen";
}

// Every window shape from tall 9:16 to wide 16:9 keeps the whole design on screen, nothing of
// it cut, while the screen's backdrop (the background, the run's 3D scene) reaches the window's
// edges: no bars beside the design.
TEST_F(WindowGameTest, TallSquareAndWideWindowsShowTheWholeDesignAndFillTheirEdges) {
    struct Shape {
        int width, height;
        const char* name;
    };
    const Shape shapes[] = {{450, 800, "tall"}, {800, 800, "square"}, {1280, 720, "wide"}};
    std::string script = "step\nclick PrivacyView/n14\nwait 2\n";
    for (const auto& shape : shapes) {
        const std::string name = shape.name;
        script += "resize " + std::to_string(shape.width) + " " + std::to_string(shape.height) + "\n";
        script += "echo " + name + "\ndump ui\nscreenshot " + ShotPath(name + "-main.png") + "\n";
        script += "click MainView/n11\nwait 1\ndump ui\nclick TaskWindow/n0\nwait 1\n";
        script += "click MainView/n4\nwait 1.5\ndump ui\nscreenshot " + ShotPath(name + "-run.png") + "\n";
        script += "key escape 0.1\nwait 0.5\nclick ParkourFailView/n28\nwait 1\n";
    }
    const auto lines = Play(script);
    ASSERT_THAT(Of(lines, "error"), testing::IsEmpty());

    const auto [cut, seen] = CutObjects(lines);
    EXPECT_THAT(cut, testing::IsEmpty());
    EXPECT_TRUE(seen.contains("MainView") && seen.contains("TaskWindow") && seen.contains("ParkourView"))
        << "the main screen, the task window and the run were all dumped";

    for (const auto& shape : shapes) {
        for (const std::string screen : {"-main.png", "-run.png"}) {
            const auto shot = Shot(shape.name + screen);
            ASSERT_EQ(shot.width, shape.width);
            ASSERT_EQ(shot.height, shape.height);
            // Down both edges of the window, beside the design: drawn, never the black of a bar.
            for (const int x : {2, shape.width - 3}) {
                for (int y = 10; y < shape.height; y += shape.height / 8) {
                    const auto* c = shot.At(x, y);
                    EXPECT_GT(int(c[0]) + int(c[1]) + int(c[2]), 60) << shape.name << screen << " at " << x << "," << y;
                }
            }
        }
    }
}

/// The texts whose fields overlap a glyph of the same button (`dump ui` objects), as "TEXT over
/// GLYPH": a text is drawn within its field at any size, so apart fields keep it off the icon.
std::vector<std::string> TextsOverGlyphs(const json& objects) {
    auto parent = [](const std::string& path) { return path.substr(0, path.rfind('/')); };
    auto overlap = [](const json& a, const json& b) {
        for (int axis = 0; axis < 2; ++axis) {
            const double a0 = a[axis].get<double>(), a1 = a0 + a[axis + 2].get<double>();
            const double b0 = b[axis].get<double>(), b1 = b0 + b[axis + 2].get<double>();
            if (a1 <= b0 || b1 <= a0) return false;
        }
        return true;
    };
    std::vector<std::string> over;
    for (const auto& glyph : objects) {
        const auto glyphPath = glyph["path"].get<std::string>();
        if (glyph["kind"] != "image" || !glyphPath.ends_with("/glyph")) continue;
        for (const auto& text : objects) {
            const auto textPath = text["path"].get<std::string>();
            if (text["kind"] != "text" || parent(textPath) != parent(glyphPath) || text.value("text", "").empty()) continue;
            if (overlap(text["rect"], glyph["rect"])) over.push_back(textPath + " over " + glyphPath);
        }
    }
    return over;
}

// The larger text sizes on every screen, measured with the window's fonts: no text is cut,
// nothing is cut that the normal size does not cut already, and no text lies over its button's
// icon, while the texts do grow.
TEST_F(WindowGameTest, EveryScreenTakesTheLargerTextSizesWithNothingCut) {
    std::string tour = "step\nclick PrivacyView/n14\nwait 2\ndump ui\n";
    tour += "click MainView/n11\nwait 1\ndump ui\nclick TaskWindow/n0\nwait 1\n";
    tour += "click MainView/n10\nwait 1.5\ndump ui\nclick GiftPackgeWindow/n7\nwait 1\n";
    tour += "click MainView/n9\nwait 1\ndump ui\nclick SuitView/n2\nwait 1\n";
    tour += "click MainView/n30\nwait 0.6\ndump ui\nscreenshot SHOT\n";
    tour += "click SettingsWindow/t1\ndump ui\nclick SettingsWindow/t2\ndump ui\nclick SettingsWindow/n0\nwait 0.5\n";
    tour += "click MainView/n4\nwait 1.5\ndump ui\nkey escape 0.1\nwait 0.5\ndump ui\n";
    tour += "click ParkourFailView/n28\nwait 1\ndump ui\n";

    // Chinese at every size; English, whose texts are the longer, at the largest.
    struct Run {
        const char* language;
        int size;
    };
    std::map<std::string, std::set<std::string>> cutAt;
    for (const Run& run : {Run{"zh", 100}, Run{"zh", 125}, Run{"zh", 150}, Run{"en", 150}}) {
        const std::string name = std::string(run.language) + "-" + std::to_string(run.size);
        const int size = run.size;
        TempDir dataDir;
        std::ofstream(dataDir.Path() / "settings.json") << "{\"textSize\": " << size << "}";
        std::string script = tour;
        script.replace(script.find("SHOT"), 4, ShotPath("settings-" + name + ".png"));
        const auto lines = PlayIn(dataDir, script, {"--lang", run.language});
        ASSERT_THAT(Of(lines, "error"), testing::IsEmpty()) << name;
        std::set<std::string> seen;
        for (const auto& state : Of(lines, "state")) {
            EXPECT_THAT(TextsOverGlyphs(state["value"]["objects"]), testing::IsEmpty()) << name;
            for (const auto& object : state["value"]["objects"]) {
                const auto path = object["path"].get<std::string>();
                seen.insert(path.substr(0, path.find('/')));
                if (!object.value("cut", false)) continue;
                cutAt[name].insert(path);
                EXPECT_FALSE(object.contains("text")) << name << " cuts a text: " << object.dump();
            }
        }
        for (const char* screen : {"MainView", "TaskWindow", "GiftPackgeWindow", "SuitView", "SettingsWindow",
                                   "ParkourView", "ParkourFailView"}) {
            EXPECT_TRUE(seen.contains(screen)) << name << " never showed " << screen;
        }
    }
    for (const char* name : {"zh-125", "zh-150", "en-150"}) EXPECT_EQ(cutAt[name], cutAt["zh-100"]) << name;
    EXPECT_GT(Differing(Shot("settings-zh-100.png"), Shot("settings-zh-150.png")), 0.01) << "the texts grew";
}

// The English texts measured with the window's own fonts: on every screen of a first start
// each fits its field and frame.
TEST_F(WindowGameTest, EveryScreenInEnglishFitsItsTextsWithTheWindowsFonts) {
    const auto lines = Play(
        "step\nwait 0.5\ndump ui\nclick PrivacyView/n8\nwait 0.5\ndump ui\nclick PrivacyView/n20\nwait 0.5\n"
        "click PrivacyView/n10\nwait 0.5\ndump ui\nclick PrivacyView/n29\nwait 0.5\nclick PrivacyView/n14\n"
        "wait 0.3\ndump ui\nwait 2\ndump ui\nclick MainView/n11\nwait 1\ndump ui\nclick TaskWindow/n0\nwait 1\n"
        "click MainView/n10\nwait 1.5\ndump ui\nclick GiftPackgeWindow/n7\nwait 1\nclick MainView/n9\nwait 1\n"
        "dump ui\nlist-click SuitView/n11 3\nwait 0.5\nclick SuitView/n9/n10\nwait 1\ndump ui\n"
        "click GetCoinTipsWindow/n0\nwait 1\nclick SuitView/n2\nwait 1\nclick MainView/n30\nwait 1\ndump ui\n"
        "click SettingsWindow/n0\nwait 1\nclick MainView/n20\nwait 0.5\ndump ui\nclick DesktopExitDialog/stay\n"
        "wait 0.5\nclick MainView/n4\nwait 1.5\ndump ui\nkey escape 0.1\nwait 0.5\ndump ui\n",
        {"--lang", "en", "--ad-delay", "0"});
    ASSERT_THAT(Of(lines, "error"), testing::IsEmpty());
    const auto [cut, seen] = CutObjects(lines);
    EXPECT_THAT(cut, testing::IsEmpty());
    for (const char* screen : {"PrivacyView", "SplashView", "MainView", "TaskWindow", "GiftPackgeWindow", "SuitView",
                               "GetCoinTipsWindow", "SettingsWindow", "DesktopExitDialog", "ParkourView", "ParkourFailView"}) {
        EXPECT_TRUE(seen.contains(screen)) << screen;
    }
}

}  // namespace

