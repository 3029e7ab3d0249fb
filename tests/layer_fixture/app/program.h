// The farewell, which only the program may call.
#pragma once
#include "game/round.h"
