#pragma once
// Two faults: a library header and the app above.
#include "game/state/score.h"
#include <box2d/box2d.h>
#include "app/cli.h"
