#pragma once
// Reaches up: the engine may not know the platform.
#include <vector>
#include "engine/time.h"
#include "platform/sdl/window.h"
