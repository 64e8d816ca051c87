// The rate prompt's state. The "Home" screen's start-up check fills these two values; the prompt
// itself reads them.
#pragma once

namespace tidy {

class Rate {
  public:
    // Non-zero once the player has rated; then the prompt no longer opens.
    static inline int alreadyRated = 0;
    // App starts since the prompt last opened, as read at the start of "Home".
    static inline int appStartedNumber = 0;
};

}  // namespace tidy
