#pragma once
/// Marks a ring's net object. It has no fields and no behaviour; the ring finds its net by the
/// object name "Net" and plays the net's animator, if it has one.

#include "engine/object.h"

class Net : public engine::Component {};
