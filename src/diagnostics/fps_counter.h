// Shows the average frame rate of each measuring window on the text label of its own node:
// green from 25 frames per second, yellow from 15, red below.
#pragma once
#include <cstdint>

#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class FPS_Counter : public Component {
  public:
    const char* TypeName() const override { return "FPS_Counter"; }

    float updateInterval = 0.5f;
    float accum = 0;
    int32_t frames = 0;
    float timeleft = 0;
    Text* FPS_Text = nullptr;

    void Start() override;
    void Update() override;
    void Bind(Fields& f) override;

    // A counter in the bottom-left corner over every scene from now on (the --fps option):
    // its own canvas above the others, kept through scene loads.
    static SceneNode* ShowOverEveryScene();

    static constexpr Color kGreen{0, 1, 0, 1};
    static constexpr Color kYellow{1, 1, 0, 1};
    static constexpr Color kRed{1, 0, 0, 1};
};

}  // namespace tidy
