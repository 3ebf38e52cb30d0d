#pragma once

// Every action kind of the engine.
#include "engine/Action.h"
#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionMove.h"
#include "engine/ActionTransform.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
