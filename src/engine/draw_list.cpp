// Builds the frame's draw list: every visible sprite, image, text and particle, back to front.
#include <algorithm>
#include <cmath>

#include "engine/content_library.h"
#include "engine/engine.h"
#include "engine/node_parts.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy {

namespace {
// One Walk serves all the roots of a frame, so index keeps counting from one root to the next and
// no two nodes share a number.
struct Walk {
    std::vector<DrawCmd>& out;
    int index = 0;

    // Alpha, canvas and clip are passed by value: a node's changes reach its descendants but not
    // its siblings.
    void Node(SceneNode* n, float groupAlpha, const Canvas* canvas, bool clip, Vec2 cmin,
              Vec2 cmax) {
        // Returning here drops the whole subtree, and skipped nodes use up no index.
        if (!n->ActiveSelf() || n->IsDestroyed()) return;
        // Numbered before its children, so at equal layer and order a child draws over its parent,
        // and a later sibling over an earlier one's subtree.
        const int my = index++;
        NodeParts parts = NodeParts::Of(*n);
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
        if (parts.group) groupAlpha *= parts.group->alpha;
        // A disabled canvas is passed over, and its graphics sort by the nearest enabled one
        // above.
        if (parts.canvas && parts.canvas->enabled()) canvas = parts.canvas;
        auto* rt = parts.rect;
        Mask* mask = parts.mask && parts.mask->enabled() ? parts.mask : nullptr;
        // Most nodes draw nothing; their world transform is not needed.
        if ((parts.kinds & NodeParts::kDrawn) || (mask && rt)) {
            Vec3 wp = n->WorldPosition();
            Vec3 ls = n->LossyScale();
            float rot = n->WorldRotation();
            Vec2 rcenter{wp.x, wp.y}, rsize;
            if (rt) {
                Rect r = rt->LocalRect();
                // Size takes the absolute scale, but the centre offset keeps the sign, so a
                // negative scale mirrors the rectangle about the node. With x = -50 and w = 100
                // the offset is 0; with x = 0 and scale 2 it is 100 px, then converted to world
                // units.
                rsize = {std::fabs(r.w * ls.x) / kPxPerUnit, std::fabs(r.h * ls.y) / kPxPerUnit};
                rcenter = {wp.x + (r.x + r.w / 2) * ls.x / kPxPerUnit,
                           wp.y + (r.y + r.h / 2) * ls.y / kPxPerUnit};
            }
            // Drawn before the clip is narrowed below, so a mask's own graphic is cut only by the
            // masks above it.
            if (parts.kinds & NodeParts::kDrawn)
                Drawables(*n, parts, my, {wp, ls, rot, rcenter, rsize}, groupAlpha, canvas, clip,
                          cmin, cmax);
            if (mask && rt) {
                Vec2 mn{rcenter.x - rsize.x / 2, rcenter.y - rsize.y / 2};
                Vec2 mx{rcenter.x + rsize.x / 2, rcenter.y + rsize.y / 2};
                if (clip) {
                    // Nested masks intersect: 0 to 10 with 4 to 15 leaves 4 to 10. Masks that do
                    // not overlap leave a minimum above the maximum.
                    mn = {std::max(mn.x, cmin.x), std::max(mn.y, cmin.y)};
                    mx = {std::min(mx.x, cmax.x), std::min(mx.y, cmax.y)};
                }
                clip = true;
                cmin = mn;
                cmax = mx;
            }
        }
        for (auto& c : n->Children()) Node(c, groupAlpha, canvas, clip, cmin, cmax);
    }

    struct Place {
        Vec3 wp, ls;
        float rot;
        Vec2 rcenter, rsize;  // the node's rectangle, when it has one
    };

    void Drawables(const SceneNode& n, const NodeParts& parts, int my, const Place& at,
                   float groupAlpha, const Canvas* canvas, bool clip, Vec2 cmin, Vec2 cmax) {
        const Vec3 wp = at.wp, ls = at.ls;
        const DrawKey uiKey = DrawKey::ForCanvas(canvas, my);
        // Stamps the fields common to all commands: the inherited clip, the sort key and the
        // node's id.
        auto add = [&](DrawKey key, DrawCmd cmd) {
            cmd.clip = clip;
            cmd.clipMin = cmin;
            cmd.clipMax = cmax;
            cmd.key = key;
            cmd.node = n.Id();
            out.push_back(std::move(cmd));
        };
        for (auto& comp : n.Components()) {
            if (!comp->enabled()) continue;
            const uint32_t kinds = NodeParts::KindsOf(*comp);
            if (kinds & NodeParts::kSprite) {
                auto* sr = static_cast<SpriteRenderer*>(comp);
                if (sr->sprite.empty()) continue;
                DrawCmd d;
                d.kind = DrawCmd::kSprite;
                d.art = sr->sprite;
                Vec2 ns = sr->NativeSize();
                d.center = {wp.x, wp.y};
                d.size = {std::fabs(ns.x * ls.x), std::fabs(ns.y * ls.y)};
                d.rotation = at.rot;
                d.color = sr->color;
                d.color.a *= groupAlpha;
                // The two flips cancel out: flipX on a node with negative x scale draws unflipped.
                d.flipX = sr->flipX != (ls.x < 0);
                if (d.color.a > 0.001f)
                    add(DrawKey::ForRenderer(sr->sortingLayer, sr->sortingOrder, my), d);
            } else if (kinds & NodeParts::kImage) {
                auto* img = static_cast<Image*>(comp);
                // An image without a sprite still draws if its colour is visible.
                if (img->sprite.empty() && img->color.a <= 0.001f) continue;
                // Hides only the mask's own picture; Node still clips the children to its
                // rectangle.
                if (parts.mask && parts.mask->enabled() && !parts.mask->showMaskGraphic) continue;
                DrawCmd d;
                d.kind = DrawCmd::kImage;
                d.art = img->sprite;
                d.center = at.rcenter;
                d.size = at.rsize;
                d.rotation = at.rot;
                d.color = img->color;
                d.color.a *= groupAlpha;
                d.fillMethod = img->fillMethod;
                d.fillAmount = img->fillAmount;
                d.flipX = ls.x < 0;
                if (d.color.a > 0.001f) add(uiKey, d);
            } else if (kinds & NodeParts::kText) {
                auto* txt = static_cast<Text*>(comp);
                if (txt->text.empty()) continue;
                DrawCmd d;
                d.kind = DrawCmd::kText;
                d.art = txt->text;
                d.center = at.rcenter;
                d.size = at.rsize;
                d.color = txt->color;
                d.color.a *= groupAlpha;
                // Only the vertical scale counts, and the cast truncates: size 15 at scale 0.5
                // gives 7.
                d.fontSize = static_cast<int>(txt->fontSize * std::fabs(ls.y));
                d.bold = txt->bold;
                d.align = txt->alignment;
                d.wrap = txt->wrap;
                if (d.color.a > 0.001f) add(uiKey, d);
            } else if (kinds & NodeParts::kParticles) {
                auto* ps = static_cast<ParticleSystem*>(comp);
                // All particles of a system share one key, so the stable sort keeps them in their
                // list order.
                const DrawKey key = DrawKey::ForRenderer(ps->sortingLayer, ps->sortingOrder, my);
                for (auto& p : ps->Particles()) {
                    DrawCmd d;
                    d.kind = DrawCmd::kParticle;
                    d.art = ps->sprite;
                    d.center = {p.pos.x, p.pos.y};
                    // Runs from 1 at birth to 0 at the end of life, and the 0.01 floor prevents
                    // division by zero. With lifetime 2 and age 1 it is 0.5, which gives 0.75 of
                    // the size and half the alpha.
                    float life = std::max(0.0f, 1.0f - p.age / std::max(ps->lifetime, 0.01f));
                    d.size = {ps->size * (0.5f + 0.5f * life), ps->size * (0.5f + 0.5f * life)};
                    d.color = ps->color;
                    d.color.a *= life * groupAlpha;
                    add(key, d);
                }
            }
        }
    }
};
}  // namespace

std::vector<DrawCmd> Engine::BuildDrawList() const {
    std::vector<DrawCmd> cmds;
    Walk w{cmds};
    // With clip false the empty rectangle is ignored until a mask sets a real one.
    for (auto& r : roots_) w.Node(r.get(), 1.0f, nullptr, false, {}, {});
    // Stable: the commands of one node keep the order of its components.
    std::stable_sort(cmds.begin(), cmds.end(),
                     [](const DrawCmd& a, const DrawCmd& b) { return a.key < b.key; });
    return cmds;
}

// Stamps the list with the current frame number, which LastDrawList compares. The returned
// reference sees its contents replaced by the next recording.
const std::vector<DrawCmd>& Engine::RecordDrawList() const {
    lastDraw_ = BuildDrawList();
    drawnFrame_ = frame_;
    return lastDraw_;
}

const std::vector<DrawCmd>& Engine::LastDrawList() const {
    // Builds a list only if none was recorded this frame; node changes made after a recording do
    // not show until the next one.
    return drawnFrame_ == frame_ ? lastDraw_ : RecordDrawList();
}

}  // namespace tidy
