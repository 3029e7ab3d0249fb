/*
 * Turns the binding lines of the settings file into two lookup tables, one for keys and one for
 * controller buttons, and answers what a pressed key or button does. Bind sorts the lines by kind
 * and parses their names with ChordNamed or ButtonNamed; Resolve then drops the lines that clash
 * and fills in the defaults. Both kinds go through the same templates and differ only in item
 * type, parser and column of defaults. A line that is refused costs one warning, and the others
 * still count.
 */
#include "faces/sdl/sdl_bindings.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace ostrel {
namespace {

struct ControlRow {
  Control control;
  std::string_view name;     // in the settings file
  std::string_view pc_key;   // the key of the PC it presses (key-script name); "" for the window's own
  std::string_view keys;     // its keys by default
  std::string_view buttons;  // its controller buttons by default
};

// The rows must stand in the order of Control, because its value is used as the index; the
// assertion below compares only the count. Each default name must be one its parser knows, as
// Resolve uses the parsed defaults unchecked.
constexpr ControlRow kControls[] = {
    {Control::kUp, "up", "Up", "Up", "dpup"},
    {Control::kDown, "down", "Down", "Down", "dpdown"},
    {Control::kLeft, "left", "Left", "Left", "dpleft"},
    {Control::kRight, "right", "Right", "Right", "dpright"},
    {Control::kSpace, "space", "Space", "Space", "a"},
    {Control::kEnter, "enter", "Enter", "Enter", "start"},
    {Control::kEsc, "esc", "Esc", "Esc", "back"},
    {Control::kS, "s", "s", "s", "x"},
    {Control::kN, "n", "n", "n", "b"},
    {Control::kP, "p", "p", "p", "y"},
    {Control::kR, "r", "r", "r", ""},
    {Control::kF1, "f1", "F1", "F1", "leftshoulder"},
    {Control::kF2, "f2", "F2", "F2", "rightshoulder"},
    {Control::kScreenshot, "screenshot", "", "F12,PrintScreen", ""},
    {Control::kVolumeDown, "volume_down", "", "-,KP-,VolumeDown", ""},
    {Control::kVolumeUp, "volume_up", "", "=,+,KP+,VolumeUp", ""},
    {Control::kMute, "mute", "", "F10,AudioMute", ""},
    {Control::kFullscreen, "fullscreen", "", "Alt+Enter,Alt+KPEnter", ""},
};
constexpr std::size_t kControlCount = std::size(kControls);
static_assert(kControlCount == static_cast<std::size_t>(Control::kSilent));

// Keys the key script has no name for.
struct NamedKey {
  std::string_view name;
  std::int32_t code;
};
// Comma needs a name of its own because ListOf splits at each ',' and could never hand one on.
constexpr NamedKey kMoreKeys[] = {
    {"KP0", SDLK_KP_0},
    {"KP1", SDLK_KP_1},
    {"KP2", SDLK_KP_2},
    {"KP3", SDLK_KP_3},
    {"KP4", SDLK_KP_4},
    {"KP5", SDLK_KP_5},
    {"KP6", SDLK_KP_6},
    {"KP7", SDLK_KP_7},
    {"KP8", SDLK_KP_8},
    {"KP9", SDLK_KP_9},
    {"KP+", SDLK_KP_PLUS},
    {"KP-", SDLK_KP_MINUS},
    {"KP*", SDLK_KP_MULTIPLY},
    {"KP/", SDLK_KP_DIVIDE},
    {"KP.", SDLK_KP_PERIOD},
    {"KPEnter", SDLK_KP_ENTER},
    {"PrintScreen", SDLK_PRINTSCREEN},
    {"Pause", SDLK_PAUSE},
    {"ScrollLock", SDLK_SCROLLLOCK},
    {"Menu", SDLK_APPLICATION},
    {"VolumeUp", SDLK_VOLUMEUP},
    {"VolumeDown", SDLK_VOLUMEDOWN},
    {"AudioMute", SDLK_AUDIOMUTE},
    {"Comma", SDLK_COMMA},
};

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The keys (or buttons) a list names: "a, Left". Null with `bad` set to the
// first name that is none.
template <typename Item, typename Parse>
std::optional<std::vector<std::pair<Item, std::string>>> ListOf(std::string_view list, Parse parse,
                                                                std::string& bad) {
  // For "a, Left" the first round takes "a" and leaves " Left", the second takes "Left". An empty
  // value yields an empty list rather than null, which is how a control is left with no keys. An
  // item named twice is kept once, in its first spelling.
  std::vector<std::pair<Item, std::string>> items;
  list = Trim(list);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const std::optional<Item> item = parse(name);
    if (!item) {
      bad = std::string(name);
      return std::nullopt;
    }
    if (std::none_of(items.begin(), items.end(), [&](const auto& i) { return i.first == *item; }))
      items.emplace_back(*item, std::string(name));
  }
  return items;
}

// A binding line as the file gives it.
template <typename I>
struct Given {
  using Item = I;
  // Points into the lines given to Bind, so it is good only as long as they are.
  const SettingLine* line;
  Control control;
  std::vector<std::pair<Item, std::string>> items;  // with their names as written
};

// A warning's start: the file, the line's number and the line.
std::string Where(const std::filesystem::path& file, const SettingLine& l) {
  // Bind reads the line number back out of this text to sort the warnings, so the file and the
  // number must stay in front.
  return file.string() + ":" + std::to_string(l.line) + ": " + l.key + "=" + l.value + ": ";
}

// One side of the bindings (keys or buttons): every control's defaults, with
// the lines that clash with none of them over them; the default keys of the
// game's controls that no control has any more do nothing.
template <typename Item, typename Parse>
std::vector<std::pair<Item, Control>> Resolve(std::string_view ControlRow::*defaults, std::vector<Given<Item>> given,
                                              Parse parse, const std::filesystem::path& file,
                                              std::vector<std::string>& warnings) {
  std::array<std::vector<Item>, kControlCount> usual;
  for (std::size_t c = 0; c < kControlCount; ++c) {
    std::string bad;
    const auto items = ListOf<Item>(kControls[c].*defaults, parse, bad);
    for (const auto& [item, name] : *items) usual[c].push_back(item);
  }
  // A line that asks for a key another control has (by default, or on an
  // earlier line) goes, and the control it named keeps its defaults; which
  // may take a key from a later line: so round again until none clashes.
  for (;;) {
    // Made anew each round, since erasing from given moves the elements these point to. Null means
    // the control has its defaults in this round.
    std::array<const Given<Item>*, kControlCount> by_line{};
    for (const Given<Item>& g : given) by_line[static_cast<std::size_t>(g.control)] = &g;
    // The control other than g's that has the item, by default or on an earlier line.
    auto holder = [&](const Given<Item>& g, const Item& item) -> std::optional<std::size_t> {
      for (std::size_t c = 0; c < kControlCount; ++c) {
        if (c == static_cast<std::size_t>(g.control)) continue;
        // A control with a line counts by that line alone, and only if it comes earlier; one
        // without counts by its defaults. So key.up=Down followed by key.down=Up is a swap that
        // passes, while key.up=Left alone is refused.
        const Given<Item>* other = by_line[c];
        if (other ? other->line->line < g.line->line &&
                        std::any_of(other->items.begin(), other->items.end(),
                                    [&](const auto& i) { return i.first == item; })
                  : std::find(usual[c].begin(), usual[c].end(), item) != usual[c].end())
          return c;
      }
      return std::nullopt;
    };
    std::optional<std::size_t> refused;
    for (std::size_t i = 0; i < given.size() && !refused; ++i) {
      for (const auto& [item, name] : given[i].items) {
        const std::optional<std::size_t> c = holder(given[i], item);
        if (!c) continue;
        const Given<Item>* other = by_line[*c];
        warnings.push_back(Where(file, *given[i].line) + name + " already stands for " +
                           std::string(kControls[*c].name) +
                           (other ? " (line " + std::to_string(other->line->line) + ")" : " (its default)") +
                           "; the line is skipped");
        refused = i;
        break;
      }
    }
    if (!refused) break;
    given.erase(given.begin() + static_cast<std::ptrdiff_t>(*refused));
  }
  std::vector<std::pair<Item, Control>> table;
  std::array<bool, kControlCount> rebound{};
  for (const Given<Item>& g : given) {
    rebound[static_cast<std::size_t>(g.control)] = true;
    for (const auto& [item, name] : g.items) table.emplace_back(item, g.control);
  }
  for (std::size_t c = 0; c < kControlCount; ++c)
    if (!rebound[c])
      for (const Item& item : usual[c]) table.emplace_back(item, kControls[c].control);
  // Only the game's controls, which come before kScreenshot, leave silent keys behind: after
  // key.left=a the Left arrow does nothing, while a freed F12 is simply unbound. This must follow
  // the two loops above, since it looks for items that no control has taken.
  for (std::size_t c = 0; c < static_cast<std::size_t>(Control::kScreenshot); ++c)
    if (rebound[c])
      for (const Item& item : usual[c])
        if (std::none_of(table.begin(), table.end(), [&](const auto& t) { return t.first == item; }))
          table.emplace_back(item, Control::kSilent);
  return table;
}

}  // namespace

// Takes off Ctrl+ and Alt+ in either order, then tries the key script's names, a single printable
// character and the further names, in that order. The sizes are tested with > so that something is
// left after the prefix: "Ctrl++" becomes the key "+" with Ctrl.
std::optional<Chord> ChordNamed(std::string_view name) {
  Chord c;
  for (;;) {
    if (name.size() > 5 && SameName(name.substr(0, 5), "ctrl+")) {
      c.ctrl = true;
      name.remove_prefix(5);
    } else if (name.size() > 4 && SameName(name.substr(0, 4), "alt+")) {
      c.alt = true;
      name.remove_prefix(4);
    } else {
      break;
    }
  }
  if (const keys::Key* k = keys::KeyOfName(name)) {
    c.code = k->sdl_keycode;
  } else if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    c.code = std::tolower(static_cast<unsigned char>(name[0]));  // SDL's code of the key that types it
  } else {
    const auto more = std::find_if(std::begin(kMoreKeys), std::end(kMoreKeys),
                                   [&](const NamedKey& k) { return SameName(k.name, name); });
    if (more == std::end(kMoreKeys)) return std::nullopt;
    c.code = more->code;
  }
  return c;
}

std::optional<int> ButtonNamed(std::string_view name) {
  // SDL wants a string ending in a zero byte, which a name cut out of a list need not have.
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  return static_cast<int>(b);
}

std::string_view ControlName(Control c) {
  // kSilent has no row: its value equals the row count, one past the last index.
  return c == Control::kSilent ? "" : kControls[static_cast<std::size_t>(c)].name;
}

const keys::Key* PcKeyOf(Control c) {
  const std::string_view name = c == Control::kSilent ? "" : kControls[static_cast<std::size_t>(c)].pc_key;
  // The letters are named by what they type.
  return name.size() == 1 ? keys::KeyOfSdl(static_cast<unsigned char>(name[0])) : keys::KeyOfName(name);
}

Bindings::Bindings() {
  std::vector<std::string> none;
  Bind({}, {}, none);
}

Bindings Bindings::Of(std::span<const SettingLine> lines, const std::filesystem::path& file,
                      std::vector<std::string>& warnings) {
  Bindings b;
  b.Bind(lines, file, warnings);
  return b;
}

void Bindings::Bind(std::span<const SettingLine> lines, const std::filesystem::path& file,
                    std::vector<std::string>& warnings) {
  const std::size_t first_warning = warnings.size();
  std::vector<Given<Chord>> keys;
  std::vector<Given<int>> buttons;
  for (const SettingLine& l : lines) {
    const bool is_key = l.key.rfind("key.", 0) == 0;
    // A line that does not begin with "key." is taken to begin with "button.", seven characters,
    // so the caller must pass no other kinds; substr throws if the key is shorter than that.
    const std::string_view name = std::string_view(l.key).substr(is_key ? 4 : 7);
    const auto row = std::find_if(std::begin(kControls), std::end(kControls),
                                  [&](const ControlRow& r) { return SameName(r.name, name); });
    if (row == std::end(kControls)) {
      warnings.push_back(Where(file, l) + "there is no control called '" + std::string(name) +
                         "'; the line is skipped");
      continue;
    }
    // The first line that parses wins its control, separately for keys and buttons. One with an
    // unknown name is not recorded, so a later line may still bind that control; but a line
    // skipped here as a repeat stays out even if Resolve then refuses the earlier one.
    auto bind = [&](auto& given, auto parse, const char* what) {
      for (const auto& g : given)
        if (g.control == row->control) {
          warnings.push_back(Where(file, l) + std::string(row->name) + " was bound on line " +
                             std::to_string(g.line->line) + " already; the line is skipped");
          return;
        }
      std::string bad;
      using Item = typename std::decay_t<decltype(given)>::value_type::Item;
      if (auto items = ListOf<Item>(l.value, parse, bad))
        given.push_back({&l, row->control, std::move(*items)});
      else
        warnings.push_back(Where(file, l) + "'" + bad + "' is not " + what + "; the line is skipped");
    };
    if (is_key)
      bind(keys, ChordNamed, "a key");
    else
      bind(buttons, ButtonNamed, "a controller button");
  }
  keys_ = Resolve<Chord>(&ControlRow::keys, std::move(keys), ChordNamed, file, warnings);
  buttons_ = Resolve<int>(&ControlRow::buttons, std::move(buttons), ButtonNamed, file, warnings);
  // In the order of the file's lines.
  const std::size_t number_at = file.string().size() + 1;
  auto line_of = [&](const std::string& w) { return std::atoi(w.c_str() + number_at); };
  std::stable_sort(warnings.begin() + static_cast<std::ptrdiff_t>(first_warning), warnings.end(),
                   [&](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
}

// An exact match goes first, so by default Alt+Enter is full screen and not Enter. Otherwise the
// modifiers are dropped together: Ctrl+Left finds plain Left, but Ctrl+Alt+F9 does not find a
// binding for Ctrl+F9. The result may be kSilent, which, unlike nothing, means the key is bound to
// do nothing.
std::optional<Bindings::Bound> Bindings::OfKey(std::int32_t code, bool ctrl, bool alt) const {
  for (const auto& [chord, control] : keys_)
    if (chord == Chord{code, ctrl, alt}) return Bound{control, ctrl, alt};
  if (ctrl || alt)
    for (const auto& [chord, control] : keys_)
      if (chord == Chord{code, false, false}) return Bound{control, false, false};
  return std::nullopt;
}

std::optional<Control> Bindings::OfButton(int button) const {
  for (const auto& [b, control] : buttons_)
    if (b == button) return control;
  return std::nullopt;
}

}  // namespace ostrel
