/*
 * Turns an SDL key press into the string the emulated PC would buffer, and checks at compile time
 * that the key table's numeric codes agree with SDL's constants. A press is looked up in the table
 * by keycode, its modifier bits become flags, and the table's typing rules produce the string. A
 * bound key takes the same path after its keycode is swapped and the binding's own modifiers are
 * removed. Nothing is kept between calls.
 */
#include "faces/sdl/sdl_keys.h"

#include "pc/keys.h"

namespace ostrel {
namespace {

// The keyboard's table names SDL's keys by number; these are SDL's own names.
constexpr bool SdlCodeIs(std::string_view dom_code, SDL_Keycode sym) {
  // The first entry with this name decides. A name the table lacks gives false, so renaming or
  // removing a checked entry stops the build just as a wrong code does.
  for (const keys::Key& k : keys::kKeys)
    if (k.dom_code == dom_code) return k.sdl_keycode == sym;
  return false;
}
static_assert(SdlCodeIs("Enter", SDLK_RETURN) && SdlCodeIs("Escape", SDLK_ESCAPE) &&
              SdlCodeIs("Space", SDLK_SPACE) && SdlCodeIs("Tab", SDLK_TAB) &&
              SdlCodeIs("Backspace", SDLK_BACKSPACE));
static_assert(SdlCodeIs("ArrowUp", SDLK_UP) && SdlCodeIs("ArrowDown", SDLK_DOWN) &&
              SdlCodeIs("ArrowLeft", SDLK_LEFT) && SdlCodeIs("ArrowRight", SDLK_RIGHT));
static_assert(SdlCodeIs("Home", SDLK_HOME) && SdlCodeIs("End", SDLK_END) &&
              SdlCodeIs("PageUp", SDLK_PAGEUP) && SdlCodeIs("PageDown", SDLK_PAGEDOWN) &&
              SdlCodeIs("Insert", SDLK_INSERT) && SdlCodeIs("Delete", SDLK_DELETE));
static_assert(SdlCodeIs("F1", SDLK_F1) && SdlCodeIs("F2", SDLK_F2) && SdlCodeIs("F3", SDLK_F3) &&
              SdlCodeIs("F4", SDLK_F4) && SdlCodeIs("F5", SDLK_F5) && SdlCodeIs("F6", SDLK_F6) &&
              SdlCodeIs("F7", SDLK_F7) && SdlCodeIs("F8", SDLK_F8) && SdlCodeIs("F9", SDLK_F9) &&
              SdlCodeIs("F10", SDLK_F10) && SdlCodeIs("F11", SDLK_F11) && SdlCodeIs("F12", SDLK_F12));
static_assert(SdlCodeIs("NumpadEnter", SDLK_KP_ENTER) && SdlCodeIs("NumpadAdd", SDLK_KP_PLUS) &&
              SdlCodeIs("NumpadSubtract", SDLK_KP_MINUS) && SdlCodeIs("NumpadMultiply", SDLK_KP_MULTIPLY) &&
              SdlCodeIs("NumpadDivide", SDLK_KP_DIVIDE) && SdlCodeIs("NumpadDecimal", SDLK_KP_PERIOD));
static_assert(SdlCodeIs("Numpad0", SDLK_KP_0) && SdlCodeIs("Numpad1", SDLK_KP_1) &&
              SdlCodeIs("Numpad2", SDLK_KP_2) && SdlCodeIs("Numpad3", SDLK_KP_3) &&
              SdlCodeIs("Numpad4", SDLK_KP_4) && SdlCodeIs("Numpad5", SDLK_KP_5) &&
              SdlCodeIs("Numpad6", SDLK_KP_6) && SdlCodeIs("Numpad7", SDLK_KP_7) &&
              SdlCodeIs("Numpad8", SDLK_KP_8) && SdlCodeIs("Numpad9", SDLK_KP_9));
// Letters and digits are compared at their first and last entries only; an edit to one between,
// such as KeyB, is not covered here.
static_assert(SdlCodeIs("KeyA", SDLK_a) && SdlCodeIs("KeyZ", SDLK_z) && SdlCodeIs("Digit0", SDLK_0) &&
              SdlCodeIs("Digit9", SDLK_9) && SdlCodeIs("Minus", SDLK_MINUS) &&
              SdlCodeIs("Equal", SDLK_EQUALS) && SdlCodeIs("BracketLeft", SDLK_LEFTBRACKET) &&
              SdlCodeIs("BracketRight", SDLK_RIGHTBRACKET) && SdlCodeIs("Backslash", SDLK_BACKSLASH) &&
              SdlCodeIs("Semicolon", SDLK_SEMICOLON) && SdlCodeIs("Quote", SDLK_QUOTE) &&
              SdlCodeIs("Backquote", SDLK_BACKQUOTE) && SdlCodeIs("Comma", SDLK_COMMA) &&
              SdlCodeIs("Period", SDLK_PERIOD) && SdlCodeIs("Slash", SDLK_SLASH));

}  // namespace

std::string KeyString(const SDL_Keysym& k) {
  const keys::Key* key = keys::KeyOfSdl(k.sym);
  // KeyDown presses nothing on an empty string, so a key outside the table never reaches the
  // buffer or starts a repeat.
  if (!key) return "";
  keys::Modifiers mods;
  // SDL's shift, ctrl and alt masks each cover the left and right key, so either one sets the
  // flag.
  mods.shift = (k.mod & KMOD_SHIFT) != 0;
  mods.ctrl = (k.mod & KMOD_CTRL) != 0;
  mods.alt = (k.mod & KMOD_ALT) != 0;
  mods.caps_lock = (k.mod & KMOD_CAPS) != 0;
  mods.num_lock = (k.mod & KMOD_NUM) != 0;
  return keys::Typed(*key, mods);
}

std::string KeyStringAs(const SDL_Keysym& k, const keys::Key* as, bool drop_ctrl, bool drop_alt) {
  if (!as) return "";
  // KeyString reads just sym and mod, so the copy's scancode may still name the physical key.
  SDL_Keysym pressed = k;
  pressed.sym = as->sdl_keycode;
  // Clears both Ctrl bits and leaves the rest: left Shift with left Ctrl, 0x0041, becomes 0x0001,
  // so Shift still shapes what is typed.
  if (drop_ctrl) pressed.mod = static_cast<Uint16>(pressed.mod & ~KMOD_CTRL);
  if (drop_alt) pressed.mod = static_cast<Uint16>(pressed.mod & ~KMOD_ALT);
  return KeyString(pressed);
}

}  // namespace ostrel
