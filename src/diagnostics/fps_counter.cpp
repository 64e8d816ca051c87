/*
 * Averages the frame rate over short windows and writes it to a Text component. Start() finds the
 * label and opens the first window; each Update() adds one frame's rate, and when timeleft runs
 * out it shows the mean, picks a colour and resets the sums. ShowOverEveryScene() builds the nodes
 * such a counter needs.
 */
#include "diagnostics/fps_counter.h"

#include <cstdio>

#include "platform/content_error.h"
#include "platform/time.h"

namespace tidy {

void FPS_Counter::Bind(Fields& f) {
    f.Field("updateInterval", updateInterval);
}

void FPS_Counter::Start() {
    timeleft = updateInterval;
    FPS_Text = node().GetComponent<Text>();
    if (!FPS_Text)
        throw ContentError("FPS_Counter on '" + node().Path() + "': needs a Text on its node");
}

void FPS_Counter::Update() {
    const float dt = Time::DeltaTime();
    // A frame of no game time has no rate; counting it would put infinity into the window.
    if (dt <= 0) return;
    timeleft -= dt;
    // Dividing the time scale by dt cancels slow motion: at scale 0.5, a dt of 0.01 counts as 50.
    accum += Time::TimeScale() / dt;
    ++frames;
    if (timeleft > 0) return;

    // The mean of the rates, not frames over time: frames of 0.01 and 0.03 s give 66.67, not 50.
    const float fps = accum / static_cast<float>(frames);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f FPS", static_cast<double>(fps));
    FPS_Text->text = shown;
    // Judged before rounding, so 24.996 shows as 25.00 in yellow.
    FPS_Text->color = fps < 15 ? kRed : fps < 25 ? kYellow : kGreen;
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}

SceneNode* FPS_Counter::ShowOverEveryScene() {
    SceneNode* root = Scene::CreateNode("FPSCounter");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;

    SceneNode* panel = Scene::CreateNode("Panel", root);
    auto* box = panel->AddComponent<RectTransform>();
    box->anchorMin = box->anchorMax = box->pivot = {0, 0};
    box->anchoredPosition = {10, 10};
    box->sizeDelta = {170, 40};
    auto* backing = panel->AddComponent<Image>();
    backing->color = {0, 0, 0, 0.65f};  // the colours read on pale and dark screens alike
    backing->raycastTarget = false;

    SceneNode* label = Scene::CreateNode("Label", panel);
    auto* area = label->AddComponent<RectTransform>();
    area->anchorMin = {0, 0};
    area->anchorMax = {1, 1};
    area->sizeDelta = {0, 0};
    auto* text = label->AddComponent<Text>();
    text->fontSize = 24;
    text->bold = true;
    text->text = "-- FPS";
    // Start() throws without a Text on this node, so the label gets one first.
    label->AddComponent<FPS_Counter>();

    root->DontDestroyOnLoad();
    return root;
}

}  // namespace tidy
