// A round that reaches up for the farewell: the wrong way.
#pragma once
#include "app/program.h"
