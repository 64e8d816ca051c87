// Builds the frame's draw list: every visible sprite, image, text and particle, back to front.
#include <algorithm>
#include <cmath>

#include "engine/content_library.h"
#include "engine/engine.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy {

namespace {
struct Keyed {
    int layer;
    int order;
    int index;
    DrawCmd cmd;
};

struct Walk {
    const Engine& e;
    std::vector<Keyed> out;
    int index = 0;

    void Node(SceneNode* n, float groupAlpha, const Canvas* canvas, bool clip, Vec2 cmin,
              Vec2 cmax) {
        if (!n->ActiveSelf() || n->IsDestroyed()) return;
        if (auto* g = n->GetComponent<CanvasGroup>()) groupAlpha *= g->alpha;
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled()) canvas = c;
        Vec3 wp = n->WorldPosition();
        Vec3 ls = n->LossyScale();
        float rot = n->WorldRotation();
        auto* rt = n->GetComponent<RectTransform>();
        Vec2 rcenter{wp.x, wp.y}, rsize;
        if (rt) {
            Rect r = rt->LocalRect();
            rsize = {std::fabs(r.w * ls.x) / kPxPerUnit, std::fabs(r.h * ls.y) / kPxPerUnit};
            rcenter = {wp.x + (r.x + r.w / 2) * ls.x / kPxPerUnit,
                       wp.y + (r.y + r.h / 2) * ls.y / kPxPerUnit};
        }
        int layer = canvas ? SortingLayerIndex(canvas->sortingLayer) : 1;
        int order = canvas ? canvas->sortingOrder : 0;
        auto add = [&](int l, int o, DrawCmd cmd) {
            cmd.clip = clip;
            cmd.clipMin = cmin;
            cmd.clipMax = cmax;
            out.push_back({l, o, index++, std::move(cmd)});
        };
        for (auto& comp : n->Components()) {
            if (!comp->enabled()) continue;
            if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                if (sr->sprite.empty()) continue;
                DrawCmd d;
                d.kind = DrawCmd::kSprite;
                d.art = sr->sprite;
                Vec2 ns = sr->NativeSize();
                d.center = {wp.x, wp.y};
                d.size = {std::fabs(ns.x * ls.x), std::fabs(ns.y * ls.y)};
                d.rotation = rot;
                d.color = sr->color;
                d.color.a *= groupAlpha;
                d.flipX = sr->flipX != (ls.x < 0);
                if (d.color.a > 0.001f)
                    add(std::max(0, SortingLayerIndex(sr->sortingLayer)), sr->sortingOrder, d);
            } else if (auto* img = dynamic_cast<Image*>(comp)) {
                if (img->sprite.empty() && img->color.a <= 0.001f) continue;
                if (auto* m = n->GetComponent<Mask>(); m && m->enabled() && !m->showMaskGraphic)
                    continue;
                DrawCmd d;
                d.kind = DrawCmd::kImage;
                d.art = img->sprite;
                d.center = rcenter;
                d.size = rsize;
                d.rotation = rot;
                d.color = img->color;
                d.color.a *= groupAlpha;
                d.fillMethod = img->fillMethod;
                d.fillAmount = img->fillAmount;
                d.flipX = ls.x < 0;
                if (d.color.a > 0.001f) add(layer, order, d);
            } else if (auto* txt = dynamic_cast<Text*>(comp)) {
                if (txt->text.empty()) continue;
                DrawCmd d;
                d.kind = DrawCmd::kText;
                d.art = txt->text;
                d.center = rcenter;
                d.size = rsize;
                d.color = txt->color;
                d.color.a *= groupAlpha;
                d.fontSize = static_cast<int>(txt->fontSize * std::fabs(ls.y));
                d.bold = txt->bold;
                d.align = txt->alignment;
                if (d.color.a > 0.001f) add(layer, order, d);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                for (auto& p : ps->Particles()) {
                    DrawCmd d;
                    d.kind = DrawCmd::kParticle;
                    d.art = ps->sprite;
                    d.center = {p.pos.x, p.pos.y};
                    float life = std::max(0.0f, 1.0f - p.age / std::max(ps->lifetime, 0.01f));
                    d.size = {ps->size * (0.5f + 0.5f * life), ps->size * (0.5f + 0.5f * life)};
                    d.color = ps->color;
                    d.color.a *= life * groupAlpha;
                    add(std::max(0, SortingLayerIndex(ps->sortingLayer)), ps->sortingOrder, d);
                }
            }
        }
        if (auto* m = n->GetComponent<Mask>(); m && m->enabled() && rt) {
            Vec2 mn{rcenter.x - rsize.x / 2, rcenter.y - rsize.y / 2};
            Vec2 mx{rcenter.x + rsize.x / 2, rcenter.y + rsize.y / 2};
            if (clip) {
                mn = {std::max(mn.x, cmin.x), std::max(mn.y, cmin.y)};
                mx = {std::min(mx.x, cmax.x), std::min(mx.y, cmax.y)};
            }
            clip = true;
            cmin = mn;
            cmax = mx;
        }
        for (auto& c : n->Children()) Node(c, groupAlpha, canvas, clip, cmin, cmax);
    }
};
}  // namespace

std::vector<DrawCmd> Engine::BuildDrawList() const {
    Walk w{*this, {}, 0};
    for (auto& r : roots_) w.Node(r.get(), 1.0f, nullptr, false, {}, {});
    std::stable_sort(w.out.begin(), w.out.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    std::vector<DrawCmd> cmds;
    cmds.reserve(w.out.size());
    for (auto& k : w.out) cmds.push_back(std::move(k.cmd));
    return cmds;
}

}  // namespace tidy
