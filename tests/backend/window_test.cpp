/*
 * Runs whole frames in a real window and judges them by the pixels of the screenshot, by the
 * renderer's statistics or by the log. A test places meshes through the scene and widgets through
 * a UI package or directly under the UiRoot, then calls Frame, which draws one frame and loads it
 * back. The window has the design's 720 x 1280 size, so design units and pixels agree until a test
 * changes the size. Lit surfaces are compared by which channel dominates, flat UI colours by value
 * within a small tolerance. Where something takes effect over several frames, the number and order
 * of the Frame calls is part of the test.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/debug_gui.h"
#include "engine/log.h"
#include "font_library.h"
#include "engine/render_settings.h"
#include "engine/screen.h"
#include "engine/system_services.h"
#include "ui/graph_holder.h"
#include "ui/packages.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "window_fixture.h"

namespace {

using backend_test::Near;
using backend_test::Rgb;

// A panel with a flat blue bar over the top 200 rows and a white title in rows 40 to 160. The
// tests sample the bar at (20, 20), above the title, so changing these places or colours means
// changing the sample points too.
constexpr const char* kHudPackage = R"({
  "id": "hud00001",
  "name": "Hud",
  "components": {
    "Hud": {"width": 720, "height": 1280, "children": [
      {"type": "shape", "name": "bar", "width": 720, "height": 200, "fill": "#2040c0"},
      {"type": "text", "name": "title", "x": 0, "y": 40, "width": 720, "height": 120,
       "text": "跑酷 Parkour", "fontSize": 72, "color": "#ffffff", "align": "center"}
    ]}
  }
})";

class WindowFrame : public backend_test::WindowTest {};

TEST_F(WindowFrame, DrawsTheSceneAndAPanelIntoAScreenshotOfTheWindowsSize) {
    Mesh(engine::MeshKind::Cube, {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1}, 2);
    assets.Write("Test/UI/Hud.json", kHudPackage);
    ASSERT_NE(context().Single<ui::UiPackages>().AddPackage("Test/UI/Hud"), nullptr);
    auto panelObject = engine().CreateObject("hud");
    auto panel = panelObject->AddComponent<ui::UiPanel>();
    // Both names must be set before CreateUi, which uses them to find the component in the package
    // added above.
    panel->packageName = "Hud";
    panel->componentName = "Hud";
    ASSERT_TRUE(panel->CreateUi());

    EXPECT_EQ(window->DrawableSize(), glm::ivec2(720, 1280));
    EXPECT_EQ(context().Single<engine::Screen>().Size(), glm::vec2(720, 1280));
    const auto pixels = Frame();
    ASSERT_EQ(pixels.width, 720);
    ASSERT_EQ(pixels.height, 1280);

    // Every seventh pixel each way gives 103 x 183 samples, enough to tell a real picture from a
    // blank one. Each colour is packed into one integer so that the set can count distinct ones.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < pixels.height; y += 7) {
        for (int x = 0; x < pixels.width; x += 7) {
            const auto* p = pixels.At(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 10u) << "a blank or single-colour frame";

    // The first point lies near the lower left corner, away from the cube and the bar; the second
    // is the window's centre, where the camera looks straight at the cube.
    const glm::ivec3 sky = Rgb(pixels, 20, 1200);
    const glm::ivec3 cube = Rgb(pixels, 360, 640);
    EXPECT_FALSE(Near(sky, cube)) << "the cube is drawn in the middle";
    EXPECT_GT(cube.r, cube.g + 40) << "and it is red";
    EXPECT_TRUE(Near(Rgb(pixels, 20, 20), {0x20, 0x40, 0xc0}, 3)) << "the panel's bar covers the top";
    int textPixels = 0;
    // These are the title's rows. The bar behind them has a red value of 32, so a red above 200
    // comes from the white letters.
    for (int y = 40; y < 160; ++y) {
        for (int x = 0; x < 720; ++x) textPixels += Rgb(pixels, x, y).r > 200;
    }
    EXPECT_GT(textPixels, 500) << "the title is written over the bar";
}

TEST_F(WindowFrame, AWindowThatShowsItsSceneOnceBuiltDrawsTheUiAloneUntilTheScenesProgramsAreReady) {
    // Closed first, because the assignment below would open the new window while the old one still
    // existed in the same context. The camera from SetUp belongs to the engine and stays.
    window.reset();
    auto options = Options();
    options.sceneOnceBuilt = true;
    std::string error;
    window = backend::Window::Open(context(), options, error);
    ASSERT_NE(window, nullptr) << error;
    Mesh(engine::MeshKind::Cube, {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1}, 2);
    assets.Write("Test/UI/Hud.json", kHudPackage);
    ASSERT_NE(context().Single<ui::UiPackages>().AddPackage("Test/UI/Hud"), nullptr);
    auto panel = engine().CreateObject("hud")->AddComponent<ui::UiPanel>();
    panel->packageName = "Hud";
    panel->componentName = "Hud";
    ASSERT_TRUE(panel->CreateUi());

    // Each Frame call runs one frame: 0, 1 and 2 show the UI alone and 3 shows the cube. The limit
    // of 3 depends on how many parts the programs are built in, so it has to change together with
    // them.
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const auto pixels = Frame();
        EXPECT_TRUE(Near(Rgb(pixels, 20, 20), {0x20, 0x40, 0xc0}, 3)) << "the UI from the first frame on";
        const glm::ivec3 middle = Rgb(pixels, 360, 640);
        if (frame < 3) {
            // With no cube the sky shows in the middle, with more blue than red; the red cube
            // would turn that round.
            EXPECT_LT(middle.r, middle.b) << "no cube while the programs are built, a part a frame";
        } else {
            EXPECT_GT(middle.r, middle.g + 40) << "the cube once they all are";
        }
    }
}

TEST_F(WindowFrame, AFrameOfManyObjectsIssuesFewDrawCalls) {
    for (int i = 0; i < 300; ++i) {
        // 150 cubes and 150 spheres on a grid of 20 columns and 15 rows. Mesh gives each its own
        // Material, so drawing them in two calls cannot depend on their sharing one material
        // object.
        Mesh(i % 2 == 0 ? engine::MeshKind::Cube : engine::MeshKind::Sphere,
             {static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 7, 10}, {0.2f, 0.8f, 0.3f, 1}, 0.4f);
    }
    auto& ui = context().Single<ui::UiRoot>().Root();
    // Shapes and texts are added by turns, and every third shape is an ellipse. A single call is
    // possible only if rectangles, ellipses and glyphs can all go into one batch without
    // reordering.
    for (int i = 0; i < 30; ++i) {
        auto shape = std::make_shared<ui::Shape>();
        shape->SetPosition({static_cast<float>(i * 20), 100});
        shape->SetSize({15, 15});
        shape->SetEllipse(i % 3 == 0);
        ui.AddChild(shape);
        auto text = std::make_shared<ui::TextField>();
        text->SetPosition({static_cast<float>(i * 20), 200});
        text->SetText(std::to_string(i));
        ui.AddChild(text);
    }
    ASSERT_TRUE(window->RunFrame());
    // The statistics are those of the frame just run, so they are read before another one starts.
    const auto& stats = window->GetRenderer().Stats();
    EXPECT_EQ(stats.sceneInstances, 300);
    EXPECT_LE(stats.sceneDrawCalls, 2) << "one call per mesh kind";
    EXPECT_EQ(stats.uiDrawCalls, 1) << "fills and texts share the atlas";
}

TEST_F(WindowFrame, FogCoversFarSurfacesInItsColour) {
    Mesh(engine::MeshKind::Cube, {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1}, 2);
    // A reference to the context's settings: the changes made further down apply to the next frame
    // without anything being passed to the window.
    auto& settings = context().Single<engine::RenderSettings>();
    settings.fog = true;
    settings.fogColor = {0.2f, 0.9f, 0.2f, 1};
    settings.fogStart = 0;
    settings.fogEnd = 1;  // the cube is 4 units away: all fog
    const auto pixels = Frame();
    // Full fog replaces the lit colour entirely: 0.2 * 255 = 51 and 0.9 * 255 = 229.5, rounded to
    // 230.
    EXPECT_TRUE(Near(Rgb(pixels, 360, 640), {51, 230, 51}, 4));

    settings.fogStart = 50;
    settings.fogEnd = 100;  // nearer than the fog begins
    const auto clear = Frame();
    EXPECT_GT(Rgb(clear, 360, 640).r, Rgb(clear, 360, 640).g + 40);
}

TEST_F(WindowFrame, TextureOffsetScrollsTheMainTexture) {
    // Left half red, right half green.
    backend::Pixels picture{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
    std::string error;
    std::filesystem::create_directories(assets.Path() / "Test");
    ASSERT_TRUE(backend::SavePng(picture, assets.Path() / "Test/stripes.png", error)) << error;
    // Large enough to reach both sample points, which lie 160 pixels to either side of the centre
    // at x 360.
    auto quad = Mesh(engine::MeshKind::Quad, {0, 0, 0}, {1, 1, 1, 1}, 8);
    auto material = std::make_shared<engine::Material>(glm::vec4(1), "Test/stripes");
    quad->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);

    const auto before = Frame();
    const glm::ivec3 left = Rgb(before, 200, 640), right = Rgb(before, 520, 640);
    EXPECT_GT(left.r, left.g);
    EXPECT_GT(right.g, right.r);

    // The offset shifts where the texture is read, and reading wraps round: u 0.25 moves to 0.75,
    // and u 0.75 to 1.25, which is 0.25 again. The material is shared with the quad, so the next
    // frame picks it up.
    material->SetMainTextureOffset({0.5f, 0});
    const auto after = Frame();
    EXPECT_GT(Rgb(after, 200, 640).g, Rgb(after, 200, 640).r) << "half a texture width along: the halves swap";
    EXPECT_GT(Rgb(after, 520, 640).r, Rgb(after, 520, 640).g);
}

TEST_F(WindowFrame, APictureUploadedForTheUiWithoutMipmapsStillShowsOnAFarSurfaceOfTheScene) {
    backend::Pixels green{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 0)};
    // The bytes start at zero; setting the second and fourth of each texel makes it opaque green.
    for (std::size_t i = 0; i < green.rgba.size(); i += 4) green.rgba[i + 1] = green.rgba[i + 3] = 255;
    std::string error;
    std::filesystem::create_directories(assets.Path() / "Test");
    ASSERT_TRUE(backend::SavePng(green, assets.Path() / "Test/green.png", error)) << error;
    for (int i = 0; i < 3; ++i) window->RunFrame();  // the start's frames upload every picture

    // Far away, the picture is shrunk: sampled from mipmaps, which must exist by then.
    auto quad = Mesh(engine::MeshKind::Quad, {0, 0, 100}, {1, 1, 1, 1}, 8);
    quad->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>(glm::vec4(1), "Test/green"));
    const glm::ivec3 shown = Rgb(Frame(), 360, 640);
    EXPECT_GT(shown.g, 90) << "green, lit; a picture without its mipmaps samples black";
    EXPECT_LT(shown.r, 60);
}

TEST_F(WindowFrame, PicturesAreStoredAsSrgbYetTheUiShowsTheirOwnColours) {
    // Stored sRGB, a picture is sampled in linear light; the UI encodes it back, so dark and
    // mid tones come out as drawn (decoded twice or never, they would be far off).
    backend::Pixels picture{3, 1, {40, 40, 40, 255, 128, 64, 200, 255, 230, 180, 90, 255}};
    std::string error;
    std::filesystem::create_directories(assets.Path() / "Test");
    ASSERT_TRUE(backend::SavePng(picture, assets.Path() / "Test/tones.png", error)) << error;
    assets.Write("Test/UI/Tones.json", R"({
      "id": "tones001", "name": "Tones",
      "components": {"Tones": {"width": 720, "height": 1280, "children": [
        {"type": "image", "name": "tones", "y": 520, "width": 720, "height": 240, "url": "Test/tones"}]}}})");
    ASSERT_NE(context().Single<ui::UiPackages>().AddPackage("Test/UI/Tones"), nullptr);
    auto panel = engine().CreateObject("tones")->AddComponent<ui::UiPanel>();
    panel->packageName = "Tones";
    panel->componentName = "Tones";
    ASSERT_TRUE(panel->CreateUi());
    const auto pixels = Frame();
    const struct {
        int x;
        glm::ivec3 drawn;
    } tones[] = {{120, {40, 40, 40}}, {360, {128, 64, 200}}, {600, {230, 180, 90}}};
    for (const auto& tone : tones) {
        const glm::ivec3 shown = Rgb(pixels, tone.x, 640);
        EXPECT_TRUE(Near(shown, tone.drawn, 2)) << shown.r << " " << shown.g << " " << shown.b;
    }
}

// The cube stands at the origin, where the scene would show it in the middle of the window, so its
// absence there proves that the holder has taken it over.
TEST_F(WindowFrame, AGraphHolderShowsItsObjectInsideTheUiAndNotInTheScene) {
    auto target = Mesh(engine::MeshKind::Cube, {0, 0, 0}, {0.9f, 0.9f, 0.1f, 1});
    auto holder = std::make_shared<ui::GraphHolder>();
    holder->SetPosition({100, 900});
    holder->SetSize({200, 200});
    holder->SetWrapper(std::make_shared<ui::ObjectWrapper>(target));
    context().Single<ui::UiRoot>().Root().AddChild(holder);

    const auto pixels = Frame();
    // The sky's gradient runs from top to bottom: compared along a row.
    EXPECT_TRUE(Near(Rgb(pixels, 360, 640), Rgb(pixels, 20, 640))) << "the scene pass leaves the holder's object out";
    // The holder spans (100, 900) to (300, 1100), with its centre at (200, 1000). A cube 100 units
    // wide reaches from y 950 to 1050, so the point at y 930 further down must already be sky.
    const glm::ivec3 shown = Rgb(pixels, 200, 1000);
    EXPECT_GT(shown.r, 100);
    EXPECT_LT(shown.b, 60) << "a yellow cube 100 design units wide at the holder's centre";
    EXPECT_TRUE(Near(Rgb(pixels, 200, 930), Rgb(pixels, 20, 930))) << "and no bigger";
}

// Asks for the same yellow label whenever the debug GUI is run. Its corner at (400, 300) is where
// the test below starts counting pixels.
class LabelComponent : public engine::Component {
protected:
    void OnDebugGui(engine::DebugGui& gui) override {
        engine::GuiStyle style;
        style.fontSize = 50;
        style.textColor = {1, 1, 0, 1};
        gui.Label({400, 300, 500, 300}, "60.0", style);
    }
};

TEST_F(WindowFrame, DebugLabelsAreDrawnInScreenPixelsForOneFrame) {
    engine().CreateObject("fps")->AddComponent<LabelComponent>();
    const auto pixels = Frame();
    int yellow = 0;
    for (int y = 300; y < 370; ++y) {
        for (int x = 400; x < 520; ++x) {
            const glm::ivec3 p = Rgb(pixels, x, y);
            yellow += p.r > 200 && p.g > 200 && p.b < 80;
        }
    }
    EXPECT_GT(yellow, 100);
    // The labels are gone once the frame is drawn, so a component has to ask for its label again
    // in each frame that should show it.
    EXPECT_TRUE(window->GetRenderer().DebugLabels().Labels().empty());
}

TEST(FontLibraryTest, ALibraryThatFoundTheTextLibraryRunningLeavesItRunning) {
    // Declared before the libraries that use it, so it is destroyed after them.
    engine::Log log;
    backend::FontLibrary first(log);
    ASSERT_NE(first.Get("", 30), nullptr);
    { backend::FontLibrary second(log); }
    // The second library was destroyed at the end of its block. Asking for another size makes the
    // first one do new work instead of repeating its answer for 30.
    EXPECT_NE(first.Get("", 31), nullptr) << "the text library still runs for the first one";
}

TEST_F(WindowFrame, AFontThatIsNotInstalledFallsBackWithOneLogLine) {
    context().Single<ui::UiRoot>().SetDefaultFont("No Such Font Family");
    auto text = std::make_shared<ui::TextField>();
    text->SetText("跑酷");
    text->SetFontSize(80);
    text->SetTextColor({1, 1, 1, 1});
    context().Single<ui::UiRoot>().Root().AddChild(text);
    int whiteBefore = 0;
    const auto pixels = Frame();
    // A second frame with the same missing family: the message must not be repeated, which the
    // count of 1 below checks.
    Frame();
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 200; ++x) whiteBefore += Rgb(pixels, x, y).r > 200 && Rgb(pixels, x, y).b > 200;
    }
    EXPECT_GT(whiteBefore, 200) << "drawn in the fallback font";
    int lines = 0;
    // Counts the lines that name the missing family, so other messages in the log do not matter.
    for (const auto& line : log.lines) lines += line.text.find("No Such Font Family") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(WindowFrame, TextsThatNoLongerFitTheAtlasAreAllDrawnInTheFrameThatEmptiesIt) {
    // Big lines, a new set each frame: the second set does not fit beside the first, so the
    // atlas is emptied before the frame draws, not after it (a frame missing its newest texts).
    std::vector<std::shared_ptr<ui::TextField>> texts;
    for (int i = 0; i < 20; ++i) {  // about two thirds of the atlas
        auto text = std::make_shared<ui::TextField>();
        text->SetFontSize(110);
        text->SetTextColor({1, 1, 1, 1});
        text->SetPosition({0, static_cast<float>(i) * 60});
        text->SetSize({720, 60});
        context().Single<ui::UiRoot>().Root().AddChild(text);
        texts.push_back(text);
    }
    const auto write = [&](const std::string& set) {
        // Starting at 1000 keeps all the numbers at four digits, so the strings are about equally
        // wide. Each differs from the rest and from the other set, so none can reuse a rendering
        // already in the atlas.
        for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->SetText(set + std::to_string(1000 + i) + "WWWW");
    };
    write("A");
    // Fills the atlas with the first set. Without this frame the second set would meet an empty
    // atlas and nothing would have to be cleared.
    Frame();
    write("B");
    const auto pixels = Frame();
    int ink = 0;  // the last text's
    // The last text stands at y 19 * 60 = 1140, and the counted band starts 20 rows below that.
    // Being added last, it is the likeliest to be lost if room runs out.
    for (int y = 1160; y < 1240; ++y) {
        for (int x = 0; x < 720; ++x) ink += Rgb(pixels, x, y).r > 200 && Rgb(pixels, x, y).b > 200;
    }
    EXPECT_GT(ink, 200) << "the last text added is drawn";
}

// The atlas starts small: `count` big magenta lines of `text` at `fontSize`, 150 pixels apart
// down a fresh window, in the window's first frame; the ink of the one with the least.
int LeastLineInk(backend_test::WindowTest& test, int count, float fontSize, const std::string& text, float width) {
    constexpr int kApart = 150;
    for (int i = 0; i < count; ++i) {
        auto field = std::make_shared<ui::TextField>();
        field->SetFontSize(fontSize);
        field->SetTextColor({1, 0, 1, 1});
        field->SetPosition({0, static_cast<float>(i * kApart)});
        field->SetSize({width, kApart});
        // The index makes each line a different string, so each needs its own room in the atlas.
        field->SetText(text + std::to_string(i));
        test.context().Single<ui::UiRoot>().Root().AddChild(field);
    }
    const auto pixels = test.Frame();
    int least = -1;
    for (int i = 0; i < count; ++i) {
        int ink = 0;
        for (int y = i * kApart; y < (i + 1) * kApart; ++y) {
            for (int x = 0; x < 720; ++x) {
                const glm::ivec3 rgb = Rgb(pixels, x, y);
                // Green must be low as well, so that white or pale pixels are not taken for
                // magenta ink.
                ink += rgb.r > 200 && rgb.b > 200 && rgb.g < 80;
            }
        }
        // The value -1 stands for no line counted yet. Taking the least rather than the sum lets
        // one missing line fail the test, however much ink the others have.
        least = least < 0 ? ink : std::min(least, ink);
    }
    return least;
}

TEST_F(WindowFrame, LinesThatOverfillTheEmptyAtlasGrowItAndAreAllDrawnInTheirFirstFrame) {
    EXPECT_GT(LeastLineInk(*this, 8, 110, "A1000WWWWWW", 1000), 200);
}

TEST_F(WindowFrame, ALineWiderThanTheAtlasGrowsItAndIsDrawnInItsFirstFrame) {
    // The field is 1500 wide and runs out of the 720-pixel window, so ink is counted on the
    // visible part of the line.
    EXPECT_GT(LeastLineInk(*this, 1, 150, "WWWWWWWW", 1500), 200);
}

TEST_F(WindowFrame, OneTextAtTwoSizesOfTheSameFaceIsDrawnAtEach) {
    // The two sizes share one open face; each keeps its own rendering of the text.
    const auto addText = [&](float size, glm::vec2 at) {
        auto text = std::make_shared<ui::TextField>();
        text->SetText("跑酷");
        text->SetFontSize(size);
        text->SetTextColor({1, 1, 1, 1});
        text->SetPosition(at);
        text->SetSize({400, 200});
        context().Single<ui::UiRoot>().Root().AddChild(text);
    };
    // The two texts stand 400 rows apart, so each falls into a band of 200 rows of its own when
    // counted.
    addText(20, {0, 0});
    addText(80, {0, 400});
    Frame();
    const auto pixels = Frame();  // both sizes again, from what the first frame laid out
    const auto white = [&](int top) {
        int count = 0;
        for (int y = top; y < top + 200; ++y) {
            for (int x = 0; x < 400; ++x) count += Rgb(pixels, x, y).r > 200 && Rgb(pixels, x, y).b > 200;
        }
        return count;
    };
    const int small = white(0), big = white(400);
    EXPECT_GT(small, 20);
    // Ink grows with the square of the size: (80 / 20) squared is 16. Asking for more than 8 times
    // leaves room for smoothed edges, while one rendering used for both sizes would fail.
    EXPECT_GT(big, small * 8) << "four times the size, about sixteen times the ink";
}

TEST_F(WindowFrame, AListOfFontFamiliesTakesTheFirstInstalledOneWithoutComplaint) {
    // The list is tried from left to right: the first family is missing, the second has to be
    // installed on the machine that runs the test.
    context().Single<ui::UiRoot>().SetDefaultFont("No Such Font Family, Noto Sans CJK SC");
    auto text = std::make_shared<ui::TextField>();
    text->SetText("跑酷");
    context().Single<ui::UiRoot>().Root().AddChild(text);
    Frame();
    for (const auto& line : log.lines) EXPECT_EQ(line.text.find("font"), std::string::npos) << line.text;
}

TEST_F(WindowFrame, FullscreenFillsTheDisplayKeepsTheDesignLetterboxedAndComesBackToItsSize) {
    // The test display is 1280 x 1440: the design fits its height, with room left and right that
    // a background covering the design area fills, while a smaller panel stays in the design.
    auto background = std::make_shared<ui::Shape>();
    background->SetSize(ui::UiRoot::kDesignSize);
    background->SetFill({1, 0, 0, 1});
    auto card = std::make_shared<ui::Shape>();
    card->SetPosition({0, 600});
    card->SetSize({100, 100});
    card->SetFill({0, 0, 1, 1});
    context().Single<ui::UiRoot>().Root().AddChild(background);
    context().Single<ui::UiRoot>().Root().AddChild(card);
    window->SetFullscreen(true);
    // The size changes while frames run, so the loop waits for it, but for ten frames at most: a
    // window that never changes fails the check below instead of hanging the test.
    for (int i = 0; i < 10 && window->DrawableSize() != glm::ivec2(1280, 1440); ++i) window->RunFrame();
    EXPECT_TRUE(window->Fullscreen());
    ASSERT_EQ(window->DrawableSize(), glm::ivec2(1280, 1440));
    EXPECT_EQ(context().Single<engine::Screen>().Size(), glm::vec2(1280, 1440));
    auto& root = context().Single<ui::UiRoot>();
    // The scale is 1.125, so the design is 810 pixels wide and begins at (1280 - 810) / 2 = 235.
    EXPECT_FLOAT_EQ(root.ContentScale(), 1440.0f / 1280.0f);
    EXPECT_EQ(root.DesignToScreen({0, 0}), glm::vec2((1280 - 720 * 1440.0f / 1280.0f) / 2, 0));
    // The display server takes a few frames to give the window its new size.
    auto pixels = Frame();
    // The drawable size can be reported before the picture reaches the far corner, so frames are
    // repeated until the background's red arrives there, at most 30 times.
    for (int i = 0; i < 30 && !Near(Rgb(pixels, 1275, 5), {255, 0, 0}, 3); ++i) pixels = Frame();
    EXPECT_EQ(pixels.width, 1280);
    EXPECT_TRUE(Near(Rgb(pixels, 5, 720), {255, 0, 0}, 3)) << "the background beside the design";
    EXPECT_TRUE(Near(Rgb(pixels, 1275, 5), {255, 0, 0}, 3)) << "out to the far corner: the window took the display's size";
    const float left = root.DesignToScreen({0, 0}).x;
    // The card covers x 235 to about 347 and y 675 to 787. The point (255, 720) lies inside it and
    // (215, 720) just left of it, in the margin.
    EXPECT_TRUE(Near(Rgb(pixels, int(left) + 20, 720), {0, 0, 255}, 3)) << "the card at its design place";
    EXPECT_TRUE(Near(Rgb(pixels, int(left) - 20, 720), {255, 0, 0}, 3)) << "and only there";

    window->SetFullscreen(false);
    // Leaving fullscreen takes effect over several frames as well, and the design's scale must
    // return to exactly 1 with the old size.
    for (int i = 0; i < 10 && window->DrawableSize() != glm::ivec2(720, 1280); ++i) window->RunFrame();
    EXPECT_FALSE(window->Fullscreen());
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(720, 1280));
    EXPECT_FLOAT_EQ(root.ContentScale(), 1.0f);
}

TEST_F(WindowFrame, APictureWiderThanTheDesignShowsItsMiddleThereAndItsEdgesBesideIt) {
    // Twice the design's width for its height: a red quarter, a green half, a blue quarter.
    backend::Pixels picture{36, 32, {}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 36; ++x) {
            const std::uint8_t r = x < 9 ? 255 : 0, g = x >= 9 && x < 27 ? 255 : 0, b = x >= 27 ? 255 : 0;
            picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
        }
    }
    std::string error;
    std::filesystem::create_directories(assets.Path() / "Test");
    ASSERT_TRUE(backend::SavePng(picture, assets.Path() / "Test/wide.png", error)) << error;
    auto background = std::make_shared<ui::Image>();
    background->SetUrl("Test/wide");
    background->SetSize(ui::UiRoot::kDesignSize);
    context().Single<ui::UiRoot>().Root().AddChild(background);

    const auto tall = Frame();
    for (int x : {30, 360, 690}) EXPECT_GT(Rgb(tall, x, 640).g, 200) << "only the green middle at " << x;

    window->Resize({1280, 720});
    for (int i = 0; i < 10 && window->DrawableSize() != glm::ivec2(1280, 720); ++i) window->RunFrame();
    ASSERT_EQ(window->DrawableSize(), glm::ivec2(1280, 720));
    const auto wide = Frame();
    // At 1280 x 720 the scale is 0.5625: the design covers x 437.5 to 842.5 and the picture x 235
    // to 1045. That leaves about 200 pixels of red on the left and of blue on the right, so points
    // 100 pixels outside the design fall well within them.
    const float left = context().Single<ui::UiRoot>().DesignToScreen({0, 0}).x;
    const float right = context().Single<ui::UiRoot>().DesignToScreen({720, 0}).x;
    EXPECT_GT(Rgb(wide, int(left) + 10, 360).g, 200) << "the design's edge is still the green middle";
    EXPECT_GT(Rgb(wide, int(right) - 10, 360).g, 200);
    EXPECT_GT(Rgb(wide, int(left) - 100, 360).r, 200) << "the red quarter beside the design";
    EXPECT_GT(Rgb(wide, int(right) + 100, 360).b, 200) << "and the blue one on the other side";
}

TEST_F(WindowFrame, APictureItsPackageDrawsSmallGoesInSmallAndSharpOnceCodeDrawsItLarger) {
    // Stripes 8 pixels wide, red and blue by turns: 40 texels across cannot show all 50.
    backend::Pixels picture{400, 400, {}};
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 400; ++x) {
            const bool red = (x / 8) % 2 == 0;
            picture.rgba.insert(picture.rgba.end(), {std::uint8_t(red ? 255 : 0), 0, std::uint8_t(red ? 0 : 255), 255});
        }
    }
    std::string error;
    std::filesystem::create_directories(assets.Path() / "Test");
    ASSERT_TRUE(backend::SavePng(picture, assets.Path() / "Test/stripes.png", error)) << error;
    // The package draws the 400-pixel picture at 40 x 40, a tenth of its size, and that is the
    // size known when it is first uploaded.
    assets.Write("Test/UI/Stripes.json", R"({
      "id": "stripes1", "name": "Stripes",
      "components": {"Stripes": {"width": 720, "height": 1280, "children": [
        {"type": "image", "name": "stripes", "x": 160, "y": 440, "width": 40, "height": 40, "url": "Test/stripes"}]}}})");
    ASSERT_NE(context().Single<ui::UiPackages>().AddPackage("Test/UI/Stripes"), nullptr);
    auto panel = engine().CreateObject("stripes")->AddComponent<ui::UiPanel>();
    panel->packageName = "Stripes";
    panel->componentName = "Stripes";
    ASSERT_TRUE(panel->CreateUi());
    // Uploads the picture at its small size before the code enlarges it; without this frame the
    // test would not show a picture going in a second time.
    Frame();

    panel->Ui()->GetChild("stripes")->SetSize({400, 400});
    Frame();  // shown larger: it goes in again after this frame
    const auto large = Frame();
    int wrong = 0;
    for (int stripe = 0; stripe < 50; ++stripe) {
        // At 400 units each stripe is 8 pixels wide again, so the 4 aims at its middle: stripe 0
        // is read at x 164 and stripe 49 at x 556. Row 640 is halfway down the picture.
        const glm::ivec3 shown = Rgb(large, 160 + stripe * 8 + 4, 640);
        if (!Near(shown, stripe % 2 == 0 ? glm::ivec3(255, 0, 0) : glm::ivec3(0, 0, 255), 30)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "stripes not in their own colour";
}

TEST_F(WindowFrame, QuitRequestsEndTheLoop) {
    context().Single<engine::SystemServices>().Quit();
    // Quitting is requested before any frame has run, and the very first RunFrame already reports
    // the end.
    EXPECT_FALSE(window->RunFrame());
    // The request still holds after RunFrame has reported it, so Run returns at once, with exit
    // code 0.
    EXPECT_EQ(window->Run({}), 0);
}

}  // namespace
