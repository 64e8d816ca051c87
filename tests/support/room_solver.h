// The room solver now lives with the autoplay, which plays the game by it; tests keep this name.
#pragma once
#include "app/room_solver.h"
