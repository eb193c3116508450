/*
 * Builds small component trees under the context's UiRoot, flattens them with BuildUiDrawList and
 * checks the resulting items, without opening a window. The list carries what drawing needs:
 * order, transform, multiplied alpha, clip rectangle, picture path and the scene objects that
 * belong to the UI. Each test finishes its tree before calling Build, since the list describes the
 * tree as it stands at that moment. Expected positions come from the UI's own coordinate functions
 * or from numbers worked out against the 720 x 1280 design.
 */
#include "backend/ui_draw_list.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "engine/scene_object.h"
#include "temp_dir.h"
#include "ui/graph_holder.h"
#include "ui/packages.h"
#include "ui/popup_window.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace {

using backend::UiDrawItem;

class UiDrawListTest : public testing_support::EngineTest {
public:
    ui::UiRoot& root() { return context().Single<ui::UiRoot>(); }

    // Position and size are in the parent's coordinates. The tree receives the same shared object
    // that is returned, so a test can go on changing it after it has been added.
    template <class T>
    std::shared_ptr<T> Add(ui::UiComponent& parent, glm::vec2 position, glm::vec2 size) {
        auto object = std::make_shared<T>();
        object->SetPosition(position);
        object->SetSize(size);
        parent.AddChild(object);
        return object;
    }

    backend::UiDrawList Build() { return backend::BuildUiDrawList(root(), &context().Single<ui::UiPackages>()); }
};

TEST_F(UiDrawListTest, CornersLandWhereHitTestingPutsThem) {
    // A wide window: the design is fitted by height and centred, so every point is scaled and shifted.
    root().SetScreenSize({1000, 800});
    auto group = Add<ui::UiComponent>(root().Root(), {100, 50}, {400, 400});
    // Off-corner pivots and uneven scales at both levels make a wrong order of pivot, scale and
    // position show up in the corners.
    group->SetPivot({0.5f, 0.5f});
    group->SetScale({2, 0.5f});
    auto shape = Add<ui::Shape>(*group, {10, 20}, {100, 60});
    shape->SetPivot({1, 0});
    shape->SetScale({0.5f, 3});

    const auto list = Build();
    ASSERT_EQ(list.items.size(), 1u);
    // The corners are in the shape's own unscaled coordinates. One path goes through LocalToRoot
    // and DesignToScreen, the other through the transform stored in the item; the tolerance allows
    // for their different rounding.
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(100, 0), glm::vec2(100, 60), glm::vec2(0, 60)}) {
        const glm::vec2 expected = root().DesignToScreen(shape->LocalToRoot(corner));
        const glm::vec2 drawn = backend::ToScreen(list.items[0], corner);
        EXPECT_NEAR(drawn.x, expected.x, 1e-3f);
        EXPECT_NEAR(drawn.y, expected.y, 1e-3f);
    }
}

TEST_F(UiDrawListTest, AlphaMultipliesDownTheTreeAndHiddenOrClearSubtreesAreLeftOut) {
    auto outer = Add<ui::UiComponent>(root().Root(), {0, 0}, {720, 1280});
    outer->SetAlpha(0.5f);
    auto inner = Add<ui::UiComponent>(*outer, {0, 0}, {100, 100});
    inner->SetAlpha(0.5f);
    auto shape = Add<ui::Shape>(*inner, {0, 0}, {10, 10});
    shape->SetFill({1, 0, 0, 0.8f});

    auto hidden = Add<ui::UiComponent>(root().Root(), {0, 0}, {10, 10});
    hidden->SetVisible(false);
    // This child is visible itself, so it can be missing from the list only because of its parent.
    // The same goes for the child of the fully transparent component below.
    Add<ui::Shape>(*hidden, {0, 0}, {10, 10});
    auto clear = Add<ui::UiComponent>(root().Root(), {0, 0}, {10, 10});
    clear->SetAlpha(0);
    Add<ui::Shape>(*clear, {0, 0}, {10, 10});
    auto empty = Add<ui::TextField>(root().Root(), {0, 0}, {10, 10});  // no text: nothing to draw

    const auto list = Build();
    ASSERT_EQ(list.items.size(), 1u);
    // The fill's own alpha times both ancestors: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(list.items[0].color.a, 0.8f * 0.25f);
}

TEST_F(UiDrawListTest, PopupsAndTheModalLayerComeAfterEveryPanelObject) {
    auto& panels = *root().Root().GetChildAt(0);
    // The root's first child is the layer that holds the panels; Add needs it as a UiComponent to
    // put a shape there.
    auto* panelLayer = dynamic_cast<ui::UiComponent*>(&panels);
    ASSERT_NE(panelLayer, nullptr);
    auto below = Add<ui::Shape>(*panelLayer, {0, 0}, {720, 1280});
    below->SetFill({0, 0, 1, 1});

    auto window = std::make_shared<ui::PopupWindow>();
    auto content = std::make_shared<ui::UiComponent>();
    content->SetSize({300, 200});
    auto face = Add<ui::Shape>(*content, {0, 0}, {300, 200});
    face->SetFill({0, 1, 0, 1});
    window->SetContentPane(content);
    window->SetModal(true);
    // The popup is passed by reference, and the local shared_ptr keeps it alive while the list is
    // built.
    root().ShowPopup(*window);

    const auto list = Build();
    // One item each for the panel's shape, the modal layer and the popup's face; the window and
    // its content pane add none of their own.
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(list.items[1].color.a, 0.4f) << "the modal layer, under the modal window";
    EXPECT_EQ(list.items[2].color, glm::vec4(0, 1, 0, 1));
}

TEST_F(UiDrawListTest, GraphHoldersOwnTheirObjectsEvenWhileHidden) {
    auto shown = engine().CreateObject("shown");
    auto hiddenTarget = engine().CreateObject("hidden");
    auto holder = Add<ui::GraphHolder>(root().Root(), {100, 100}, {50, 50});
    holder->SetWrapper(std::make_shared<ui::ObjectWrapper>(shown));
    auto hiddenHolder = Add<ui::GraphHolder>(root().Root(), {0, 0}, {50, 50});
    hiddenHolder->SetWrapper(std::make_shared<ui::ObjectWrapper>(hiddenTarget));
    hiddenHolder->SetVisible(false);

    const auto list = Build();
    // The hidden holder gives no item, but its object is still listed in uiObjects, which keeps
    // apart what belongs to the UI from what is merely drawn now.
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].kind, UiDrawItem::Kind::Graph);
    EXPECT_EQ(list.items[0].target, shown.get());
    EXPECT_TRUE(list.uiObjects.contains(shown.get()));
    EXPECT_TRUE(list.uiObjects.contains(hiddenTarget.get()));
}

TEST_F(UiDrawListTest, ChildrenOfAClippingComponentAreDrawnInsideItsRectangleOnly) {
    root().SetScreenSize({360, 640});  // half the design: half the pixels
    auto back = Add<ui::Shape>(root().Root(), {0, 0}, {720, 1280});
    auto frame = Add<ui::UiComponent>(root().Root(), {100, 200}, {400, 600});
    frame->SetClipsChildren(true);
    // In design units the frame covers x 100 to 500 and y 200 to 800, this component x 300 to 700
    // and y 100 to 400. They share x 300 to 500 and y 200 to 400, which halves to (150, 100, 250,
    // 200): left, top, right and bottom edges, not a size.
    auto inner = Add<ui::UiComponent>(*frame, {200, -100}, {400, 300});
    inner->SetClipsChildren(true);
    auto row = Add<ui::Shape>(*inner, {0, 250}, {100, 100});
    // It begins at x 600, past the frame's right edge at 500, so the two rectangles share nothing
    // and its child is dropped.
    auto outside = Add<ui::UiComponent>(*frame, {500, 0}, {50, 50});
    outside->SetClipsChildren(true);
    Add<ui::Shape>(*outside, {0, 0}, {50, 50});

    const auto list = Build();
    ASSERT_EQ(list.items.size(), 2u) << "nothing of the clipped-away component";
    EXPECT_FALSE(list.items[0].clip.has_value());
    EXPECT_EQ(list.items[0].size, back->Size());
    ASSERT_TRUE(list.items[1].clip.has_value());
    EXPECT_EQ(*list.items[1].clip, glm::vec4(150, 100, 250, 200)) << "both rectangles meet, in pixels";
}

TEST_F(UiDrawListTest, PictureItemUrlsBecomeResourcePaths) {
    testing_support::TempDir assets;
    engine().GetResources().SetRoots({assets.Path()});
    assets.Write("Test/UI/Pics.json", R"({"id": "pics0001", "name": "Pics",
        "items": {"coin1": {"kind": "image", "file": "Test/UI/Pics/coin"}}, "components": {}})");
    ASSERT_NE(context().Single<ui::UiPackages>().AddPackage("Test/UI/Pics"), nullptr);

    auto byItem = Add<ui::Loader>(root().Root(), {0, 0}, {10, 10});
    // The address is the package's id, pics0001, followed directly by the item's key, coin1.
    byItem->SetUrl("ui://pics0001coin1");
    auto byPath = Add<ui::Image>(root().Root(), {0, 0}, {10, 10});
    byPath->SetUrl("Game/UI/bg");
    Add<ui::Loader>(root().Root(), {0, 0}, {10, 10});  // no URL: shows nothing

    const auto list = Build();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].picture, "Test/UI/Pics/coin");
    EXPECT_EQ(list.items[1].picture, "Game/UI/bg");
}

}  // namespace
