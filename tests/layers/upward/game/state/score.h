#pragma once
// Reaches up: the ground floor of the game may not know the ball.
#include "engine/time.h"
#include "game/state/score.h"
#include "game/gameplay/ball.h"
