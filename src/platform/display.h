// The display's sleep setting.
#pragma once

namespace tidy::Display {

void SetNeverSleep(bool on);
bool NeverSleep();

}  // namespace tidy::Display
