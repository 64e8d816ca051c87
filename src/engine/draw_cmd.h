// What the renderer draws: one command per sprite, image, text or particle, back to front.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_key.h"
#include "platform/math.h"

namespace tidy {

struct DrawCmd {
    enum Kind { kSprite, kImage, kText, kParticle } kind = kSprite;
    std::string art;  // art id (sprite, image, particle) or the text itself
    Vec2 center;      // world units
    Vec2 size;        // world units (unrotated)
    float rotation = 0;
    Color color;
    bool flipX = false;
    int fillMethod = 0;
    float fillAmount = 1;
    int fontSize = 0;  // px, text only
    bool bold = false;
    int align = 1;
    bool wrap = false;  // text only: break lines to fit the width
    bool clip = false;
    Vec2 clipMin, clipMax;  // world units
    DrawKey key;            // where it was sorted
    uint64_t node = 0;      // id of the node that drew it, for tests and the dump
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void Render(const std::vector<DrawCmd>& cmds) = 0;
};

}  // namespace tidy
