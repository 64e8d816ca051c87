// A component that records the pointer events it receives: clicks and drag begin and end by
// name, and the last drag position.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"

namespace tidy::test {

class PointerProbe : public Component {
  public:
    const char* TypeName() const override { return "PointerProbe"; }
    uint32_t PointerEvents() const override {
        return kPointerClick | kBeginDrag | kDrag | kEndDrag;
    }
    void OnPointerClick(const PointerEvent&) override { log.push_back("click"); }
    void OnBeginDrag(const PointerEvent&) override { log.push_back("begin"); }
    void OnDrag(const PointerEvent& e) override { last = e.position; }
    void OnEndDrag(const PointerEvent&) override { log.push_back("end"); }
    std::vector<std::string> log;
    Vec2 last;
};

}  // namespace tidy::test
