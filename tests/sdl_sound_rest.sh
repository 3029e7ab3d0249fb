#!/usr/bin/env bash
# The window's sound device rests while the speaker is silent, and every tone
# after a rest comes whole: a replayed run (its keys reach the game with no
# key event to wake the device, only the tones themselves) beeps the menu
# twice and starts a round, whose countdown beeps once a second. The device
# takes far fewer samples than the run's real time holds, and the sound it
# took holds each tone of the run's sound log (played headless from the same
# keys) at its full length and pitch.
set -u
binary=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
printf '# ostrel recording: time of day 0\n0.5 Enter\n1 x\n3 Enter\n4.5 Enter\n6 Right\n7 Enter\n8 Right\n9 space\n# ostrel recording: window closed at 14 s\n' \
  >"$work/run.keys"
"$binary" --headless --dir "$work/headless" --keys "$work/run.keys" --until 14 --sound-log "$work/sound.log" \
  >/dev/null 2>&1
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" SDL_VIDEODRIVER=x11 XDG_CONFIG_HOME="$work/config" \
  timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$binary" --dir "$work/window" --replay "$work/run.keys" \
  >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; fail "the replay in the window"; }
/usr/bin/python3 - "$work/audio.raw" "$work/sound.log" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
s = struct.unpack("<%df" % (len(data) // 4), data)
rate = 48000
# (The window closes at 14 s: the tones it sounded start before.)
tones = [(float(a), float(b), float(f)) for a, b, f in
         (l.split() for l in open(sys.argv[2]) if not l.startswith("#")) if f != "pause" and float(a) < 13.9]
if len(tones) < 6:
    sys.exit("the headless run sounded %d tones, not the menu's two and the countdown's" % len(tones))
print("the device took %.1f s of sound in a run of 14 s" % (len(s) / rate))
if len(s) > 10 * rate:
    sys.exit("the device did not rest between the tones")
loud = [i for i, v in enumerate(s) if abs(v) > 0.02]
bursts, start, prev = [], loud[0] if loud else 0, loud[0] if loud else 0
for i in loud[1:]:
    if i - prev > int(0.002 * rate):
        bursts.append((start, prev))
        start = i
    prev = i
if loud:
    bursts.append((start, prev))
if len(bursts) != len(tones):
    sys.exit("%d bursts of sound for %d tones" % (len(bursts), len(tones)))
for (a, b), (t0, t1, f) in zip(bursts, tones):
    length = (b - a) / rate
    crossings = sum(1 for i in range(a + 1, b) if s[i - 1] < 0 <= s[i])
    print("tone of %.1f ms at %.0f Hz: %.1f ms at %.0f Hz" % ((t1 - t0) * 1000, f, length * 1000, crossings / length))
    # (The disk driver takes samples some 6% faster than real time, and the
    # speaker keeps to real time by stretching what it plays a little.)
    if length < 0.97 * (t1 - t0) - 0.0005 or length > 1.1 * (t1 - t0) + 0.0015 or abs(crossings / length - f) > 0.1 * f:
        sys.exit("a tone after a rest was cut or out of tune")
PY
