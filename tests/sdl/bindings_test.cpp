// The keys and buttons a player binds in the settings file: the defaults as
// the game has always had them, bindings that take, and bindings refused with
// the line that asked for them.
#include "faces/sdl/sdl_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Builds Bindings straight from setting lines, without a settings file, and asks them what keys
// and buttons do. Lines numbers its texts from 1, as a file's lines would be, and Bindings::Of
// turns them into bindings and collects a warning for each line it refuses. Does and Button turn
// the answers into short names that the tests can compare. The tests go from the plain defaults
// through a set of lines that all take effect to lines that clash or make no sense.
std::vector<SettingLine> Lines(std::initializer_list<const char*> texts) {
  std::vector<SettingLine> lines;
  int n = 0;
  for (std::string t : texts) {
    const std::size_t eq = t.find('=');
    // Splits at the first "=", so "key.esc=" gives an empty value. A text without "=" would come
    // out whole as both key and value, so each text needs one.
    lines.push_back({++n, t.substr(0, eq), t.substr(eq + 1)});
  }
  return lines;
}

// What a key does ("Left", "Ctrl+Left"): the control's name, "silent", or ""
// for none.
std::string Does(const Bindings& b, std::string_view key) {
  const std::optional<Chord> chord = ChordNamed(key);
  // Kept apart from the empty answer, so that a misspelt key name in a test cannot pass for an
  // unbound key.
  if (!chord) return "no such key";
  const auto bound = b.OfKey(chord->code, chord->ctrl, chord->alt);
  if (!bound) return "";
  return bound->control == Control::kSilent ? "silent" : std::string(ControlName(bound->control));
}

std::string Button(const Bindings& b, std::string_view button) {
  // The name must be a known button, as the result is dereferenced without a check.
  const auto c = b.OfButton(*ButtonNamed(button));
  return c ? std::string(ControlName(*c)) : "";
}

TEST(Bindings, TheDefaultsAreTheGamesKeysAndTheWindowsOwn) {
  const Bindings b;
  EXPECT_EQ(Does(b, "Left"), "left");
  EXPECT_EQ(Does(b, "Ctrl+Left"), "left") << "Ctrl held: still the arrow";
  EXPECT_EQ(Does(b, "s"), "s");
  EXPECT_EQ(Does(b, "r"), "r");
  EXPECT_EQ(Does(b, "Enter"), "enter");
  EXPECT_EQ(Does(b, "Alt+Enter"), "fullscreen");
  EXPECT_EQ(Does(b, "Alt+KPEnter"), "fullscreen");
  EXPECT_EQ(Does(b, "F12"), "screenshot");
  EXPECT_EQ(Does(b, "PrintScreen"), "screenshot");
  EXPECT_EQ(Does(b, "KP-"), "volume_down");
  EXPECT_EQ(Does(b, "="), "volume_up");
  EXPECT_EQ(Does(b, "+"), "volume_up");
  EXPECT_EQ(Does(b, "AudioMute"), "mute");
  EXPECT_EQ(Does(b, "x"), "") << "an ordinary key types what it types";
  EXPECT_EQ(Button(b, "a"), "space");
  EXPECT_EQ(Button(b, "x"), "s");
  EXPECT_EQ(Button(b, "dpup"), "up");
  EXPECT_EQ(Button(b, "guide"), "");
  EXPECT_EQ(PcKeyOf(Control::kS)->plain, "s");
  EXPECT_EQ(PcKeyOf(Control::kF1)->name, "F1");
  // Muting belongs to the window, so there is no PC key for it to press.
  EXPECT_EQ(PcKeyOf(Control::kMute), nullptr);
}

TEST(Bindings, ALineGivesAControlItsKeysInPlaceOfItsDefaults) {
  std::vector<std::string> warnings;
  // These lines are meant to be judged together. s and n swap keys, and up may take Left because
  // key.left has moved elsewhere. Checking each line against the defaults alone would refuse them.
  const Bindings b = Bindings::Of(Lines({"key.left=a, KP4", "key.s=n", "key.n=s", "key.up=Left", "key.esc=",
                                         "key.screenshot=F9", "key.space=F12,Space", "key.fullscreen=Ctrl+f",
                                         "key.f1=Ctrl+1", "button.space=guide", "button.s=a,X", "key.VOLUME_UP=kp+"}),
                                  "my.conf", warnings);
  // The streamed front() is evaluated only when the check fails, and then the list has an element.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(Does(b, "a"), "left");
  EXPECT_EQ(Does(b, "KP4"), "left");
  EXPECT_EQ(Does(b, "Left"), "up") << "freed by left, taken by up";
  EXPECT_EQ(Does(b, "Up"), "silent") << "up's own key, given up";
  EXPECT_EQ(Does(b, "s"), "n");
  EXPECT_EQ(Does(b, "n"), "s");
  // An empty value leaves the control without a key. A game key given up like this goes silent,
  // while a window key given up, such as PrintScreen below, becomes an ordinary one.
  EXPECT_EQ(Does(b, "Esc"), "silent");
  EXPECT_EQ(Does(b, "F9"), "screenshot");
  EXPECT_EQ(Does(b, "PrintScreen"), "") << "the window's key given up: an ordinary key";
  EXPECT_EQ(Does(b, "F12"), "space");
  EXPECT_EQ(Does(b, "Ctrl+f"), "fullscreen");
  EXPECT_EQ(Does(b, "f"), "");
  EXPECT_EQ(Does(b, "Alt+Enter"), "enter") << "Alt+Enter given up: Enter, with Alt held";
  // Asks OfKey directly, because Does returns the control's name and drops the ctrl flag checked
  // below.
  const auto f1 = b.OfKey(ChordNamed("1")->code, true, false);
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->control, Control::kF1);
  EXPECT_TRUE(f1->ctrl) << "the Ctrl asked for is the binding's, not the key's";
  // The line wrote both VOLUME_UP and kp+ in the other case, so names match whatever their case.
  EXPECT_EQ(Does(b, "KP+"), "volume_up");
  EXPECT_EQ(Does(b, "="), "");
  EXPECT_EQ(Button(b, "guide"), "space");
  // Button a was free to take because space had moved to guide. One control may hold several
  // buttons, so x stays with s.
  EXPECT_EQ(Button(b, "a"), "s");
  EXPECT_EQ(Button(b, "x"), "s");
}

TEST(Bindings, ALineThatClashesIsRefusedNamingItsLine) {
  // Each case pairs the lines with the exact warnings expected, in line order.
  const struct {
    std::vector<SettingLine> lines;
    std::vector<std::string> warnings;
  } kCases[] = {
      {Lines({"key.up=Left"}), {"my.conf:1: key.up=Left: Left already stands for left (its default); the line is skipped"}},
      {Lines({"key.left=a", "key.right=A"}),
       {"my.conf:2: key.right=A: A already stands for left (line 1); the line is skipped"}},
      {Lines({"key.space=F12"}),
       {"my.conf:1: key.space=F12: F12 already stands for screenshot (its default); the line is skipped"}},
      {Lines({"button.space=x"}),
       {"my.conf:1: button.space=x: x already stands for s (its default); the line is skipped"}},
      {Lines({"key.jump=x"}), {"my.conf:1: key.jump=x: there is no control called 'jump'; the line is skipped"}},
      {Lines({"key.left=a,Flarp"}), {"my.conf:1: key.left=a,Flarp: 'Flarp' is not a key; the line is skipped"}},
      {Lines({"button.left=trigger"}),
       {"my.conf:1: button.left=trigger: 'trigger' is not a controller button; the line is skipped"}},
      {Lines({"key.left=a", "key.left=b"}),
       {"my.conf:2: key.left=b: left was bound on line 1 already; the line is skipped"}},
      // Refusing line 2 gives left its arrow back, which line 1 had taken.
      {Lines({"key.up=Left", "key.left=F10"}),
       {"my.conf:1: key.up=Left: Left already stands for left (its default); the line is skipped",
        "my.conf:2: key.left=F10: F10 already stands for mute (its default); the line is skipped"}},
  };
  for (const auto& k : kCases) {
    std::vector<std::string> warnings;
    // In the two cases that begin with key.left=a, that first line is accepted and the second
    // refused, so Left ends up silent. In the others nothing is accepted and Left keeps its
    // default.
    const Bindings b = Bindings::Of(k.lines, "my.conf", warnings);
    // Compares the whole list, so a surplus, missing or reordered warning fails too.
    EXPECT_EQ(warnings, k.warnings) << k.lines.front().key << "=" << k.lines.front().value;
    // What was refused left the defaults as they were.
    EXPECT_EQ(Does(b, "Left"), k.lines.size() == 2 && k.lines[0].value == "a" ? "silent" : "left");
    EXPECT_EQ(Does(b, "Up"), "up");
    EXPECT_EQ(Does(b, "F12"), "screenshot");
    EXPECT_EQ(Button(b, "x"), "s");
  }
}

}  // namespace
}  // namespace ostrel
