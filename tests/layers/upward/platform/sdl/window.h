#pragma once
// Reaches up: the platform may not know the game.
#include <SDL.h>
#include "game/gameplay/ball.h"
