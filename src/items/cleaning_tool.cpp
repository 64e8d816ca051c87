#include "items/cleaning_tool.h"

#include <string>
#include <vector>

#include "platform/ui.h"

namespace tidy {

std::array<ToolType, 3> CleaningTool::ReturnRoomTools(int room) {
    if (room >= 1 && room <= 8) return {ToolType::duster, ToolType::brush, ToolType::sponge};
    return {ToolType::none, ToolType::none, ToolType::none};
}

GateVerdict CleaningTool::PickUpGate() const {
    GateVerdict v = InputGate::ToolDragBegin(ToolNo);
    if (!Passes(v)) return v;
    if (bIskoriscen || bDrag) return GateVerdict::Busy;
    return v;
}

void CleaningTool::Start() {
    bCleaning = false;
    bDrag = false;
    activeToolNo = 0;
    if (auto* rt = node().GetComponent<RectTransform>()) {
        if (toolType == ToolType::duster || toolType == ToolType::sponge ||
            toolType == ToolType::brush)
            rt->SetAnchoredPosition({0, 0});
        else if (toolType == ToolType::broom)
            rt->SetAnchoredPosition({48, 69});
    }
    StartPosition = node().WorldPosition();
    StartParent = node().Parent();
    ActiveToolParent = Scene::Find("ActiveTool");
}

void CleaningTool::Bind(Fields& f) {
    static const std::vector<std::string> names{"mop",    "cloth", "glass", "duster",
                                                "sponge", "broom", "brush", "none"};
    int t = static_cast<int>(toolType);
    f.Enum("toolType", t, names);
    toolType = static_cast<ToolType>(t);
}

}  // namespace tidy
