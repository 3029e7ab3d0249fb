// The window's keyboard: what the PC would buffer for an SDL key press.
#pragma once

#include <SDL.h>

#include <string>

namespace ostrel {

// The key string a PC would put in its buffer for this key, "" for none.
std::string KeyString(const SDL_Keysym& k);

}  // namespace ostrel
