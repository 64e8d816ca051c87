#include "platform/camera_fit.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace tidy::test {
namespace {

class CameraFitTest : public EngineTest {};

TEST_F(CameraFitTest, ShowsTheWholeSizeByHeightOrByWidth) {
    struct Case {
        int w, h;
        float view;
    };
    const Case cases[] = {
        {1280, 720, 7.2f},   // the reference shape: unchanged
        {1024, 768, 9.6f},   // narrower: the width decides, room above and below
        {2560, 1080, 7.2f},  // wider: the height decides, room at the sides
        {720, 1280, 12.8f * 1280 / 720},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CameraFit::ViewHeightFor({12.8f, 7.2f}, c.w, c.h), c.view, 1e-4)
            << c.w << "x" << c.h;
}

// The fit follows the picture's scale and the screen's shape; the layout's screen rectangle
// grows with it, so an edge-anchored control stays in its corner; the next scene starts afresh.
TEST_F(CameraFitTest, FitsTheScaledPictureFollowsResizesAndEndsWithTheScene) {
    Write("scenes/Room.json", R"({"nodes": [
        {"name": "Cam", "components": [{"type": "CameraFit", "size": [12.8, 7.2],
            "scaleWith": "@Pic", "background": [0.5, 0.4, 0.3, 1]}]},
        {"name": "Pic", "scale": [0.9, 0.9, 0.9]},
        {"name": "Canvas", "children": [{"name": "Corner", "components": [{"type": "RectTransform",
            "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [10, 10]}]}]}]})");
    Write("scenes/Map.json", R"({"nodes": [{"name": "MapRoot"}]})");
    Start(1024, 768);
    engine->RequestLoad("Room", false);
    engine->ApplyPendingLoad();
    EXPECT_NEAR(engine->ViewHeight(), 12.8f * 0.9f * 768 / 1024, 1e-4);
    EXPECT_EQ(engine->Background(), (Color{0.5f, 0.4f, 0.3f, 1}));
    // The picture's edges are the screen's edges.
    EXPECT_NEAR(Screen::WorldToScreen({-6.4f * 0.9f, 0, 0}).x, 0, 1e-2);
    EXPECT_NEAR(Screen::WorldToScreen({6.4f * 0.9f, 0, 0}).x, 1024, 1e-2);
    SceneNode* corner = Scene::Find("Canvas/Corner");
    auto inCorner = [&](float w) {
        Vec2 p = Screen::WorldToScreen(corner->WorldPosition());
        EXPECT_NEAR(p.x, w, 1e-2);
        EXPECT_NEAR(p.y, 0, 1e-2);
    };
    inCorner(1024);

    engine->SetScreenSize(2560, 1080);
    EXPECT_NEAR(engine->ViewHeight(), 7.2f * 0.9f, 1e-4);
    inCorner(2560);
    EXPECT_NEAR(Screen::WorldToScreen({0, 3.6f * 0.9f, 0}).y, 0, 1e-2);

    engine->RequestLoad("Map", false);
    engine->ApplyPendingLoad();
    EXPECT_FLOAT_EQ(engine->ViewHeight(), CameraFit::kDefaultViewHeight);
    EXPECT_EQ(engine->Background(), (Color{0, 0, 0, 1}));
}

}  // namespace
}  // namespace tidy::test
