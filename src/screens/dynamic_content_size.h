// Stacks the children of its node at equal distances, top to bottom (or right to left along x),
// and sizes the node to hold them, at the end of the frame in which it is asked to.
#pragma once

#include "platform/scene.h"

namespace tidy {

class DynamicContentSize : public Component {
  public:
    DynamicContentSize();
    const char* TypeName() const override { return "DynamicContentSize"; }

    bool isVertical = true;
    float itemSpacing = 10;  // before, between and after the children
    float itemSize = 0;      // along the axis, taken from the first child

    void SetSizeAndChildern();
    void Bind(Fields& f) override;

  private:
    TimedSequence WaitAndDoWork();
};

}  // namespace tidy
