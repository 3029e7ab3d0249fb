// The window's keyboard: what the PC would buffer for an SDL key press.
#pragma once

#include <SDL.h>

#include <string>

#include "pc/keys.h"

namespace ostrel {

// The key string a PC would put in its buffer for this key, "" for none.
std::string KeyString(const SDL_Keysym& k);
// What the PC buffers for its key `as` pressed with the modifiers of `k`,
// less Ctrl and Alt where they are asked to be dropped (a binding of Ctrl+J
// to s types s); "" without a key.
std::string KeyStringAs(const SDL_Keysym& k, const keys::Key* as, bool drop_ctrl, bool drop_alt);

}  // namespace ostrel
