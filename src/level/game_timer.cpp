#include "level/game_timer.h"

namespace tidy {

void GameTimer::Bind(Fields& f) {
    f.Field("txtTimeLeft", txtTimeLeft);
}

}  // namespace tidy
