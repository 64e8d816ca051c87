// A stand-in game for the app's tests: a button that counts clicks into the store, a box to drag,
// and a probe that records what the app hands the game (random numbers, back key, pause, quit,
// screen size, development room, ad fill). Everything shows in the dump section "test".
#pragma once
#include "app/app.h"

namespace tidy::test {

GameHooks TestGameHooks();

}  // namespace tidy::test
