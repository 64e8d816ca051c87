/*
 * Lays out a node's children in a row or column of equal cells and resizes the node to fit. The
 * work is a sequence that waits for the end of the frame, takes the cell size from the first child
 * and then gives that size to all of them.
 */
#include "screens/dynamic_content_size.h"

#include <vector>

#include "platform/content_error.h"
#include "platform/ui.h"

namespace tidy {

namespace {

RectTransform& RectOf(SceneNode& n) {
    auto* rt = n.GetComponent<RectTransform>();
    if (!rt) throw ContentError("DynamicContentSize: '" + n.Path() + "' needs a RectTransform");
    return *rt;
}

}  // namespace

DynamicContentSize::DynamicContentSize() {
    Op("SetSizeAndChildern", &DynamicContentSize::SetSizeAndChildern);
}

void DynamicContentSize::Bind(Fields& f) {
    f.Field("isVertical", isVertical);
    f.Field("itemSpacing", itemSpacing);
}

void DynamicContentSize::SetSizeAndChildern() {
    StartSequence(WaitAndDoWork(), "WaitAndDoWork");
}

TimedSequence DynamicContentSize::WaitAndDoWork() {
    co_await EndOfFrame();
    // Checked after the wait, so children added or removed earlier in the frame count; front()
    // below needs at least one.
    if (node().ChildCount() == 0) co_return;
    std::vector<SceneNode*> children;
    for (SceneNode* c : node().Children()) children.push_back(c);
    const float n = static_cast<float>(children.size());

    children.front()->SetLocalScale({1, 1, 1});
    Vec2 first = RectOf(*children.front()).Size();
    itemSize = isVertical ? first.y : first.x;

    RectTransform& self = RectOf(node());
    // One gap more than there are children: three of size 100 with spacing 10 need 4 * 10 + 3 *
    // 100 = 340.
    const float total = itemSpacing * (n + 1) + itemSize * n;
    Vec2 own = self.Size();
    self.SetSize(isVertical ? Vec2{own.x, total} : Vec2{total, own.y});
    own = self.Size();

    for (size_t i = 0; i < children.size(); ++i) {
        SceneNode* c = children[i];
        c->SetLocalScale({1, 1, 1});
        RectTransform& rt = RectOf(*c);
        rt.SetSize(isVertical ? Vec2{own.x, itemSize} : Vec2{itemSize, own.y});
        // Measured from the middle, starting at the positive end. With that total of 340 the
        // children land at 110, 0 and -110.
        const float q = total / 2 - itemSpacing - itemSize / 2 -
                        static_cast<float>(i) * (itemSpacing + itemSize);
        rt.SetLocalPositionPx(isVertical ? Vec2{0, q} : Vec2{q, 0});
    }
}

}  // namespace tidy
