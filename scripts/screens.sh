#!/usr/bin/env bash
# Draws the README's pictures of every screen with the headless game:
#   bash scripts/screens.sh [PROGRAM [FOLDER]]
#   bash scripts/screens.sh --saved-game [NAME=VALUE...]   (prints a salva.dt)
# PROGRAM defaults to build/ostrel, FOLDER to docs/screens. Each picture is
# one short journey: a fresh game folder (with a saved game where the journey
# starts far from the Earth), a key script, and the screenshot's time; one is
# a picture of a rendered video. Needs ImageMagick (the game screen's pictures
# are shown with their rows doubled) and ffmpeg.
set -euo pipefail
# A saved game (salva.dt): 5000 km out in the meteor field at 542 km/h with
# three obstacles, their kinds drawn from HI+1 to PIU+KUN when they come
# back at the top. NAME=VALUE arguments change values of the first line, or
# of every obstacle in a table (FA=150: all about to leave at the bottom).
saved_game() {
  local names=(ZTER ZLUN FU JA TK HI JL Z1 ZEL HJ BJ TJ COCAR MICAR KL ZUC EXTRA JH MAX MAG YU QQ Z E
               PIU UG J YY LU COJ LL U CARB KUN MM NN JI)
  local values=(5000 335000 0 1 0 0 1 .95 542 1 1 0 0 0 1092 .1 400 1 3 95 0 0 0 0 2 0 0 0 0 0 0 1 0 0
                0 0 0)
  local change i
  for change in "$@"; do
    for i in "${!names[@]}"; do
      [ "${names[$i]}" = "${change%%=*}" ] && values[$i]="${change#*=}"
    done
  done
  (IFS=,; printf '%s\r\n' "${values[*]}")
  local table default entry
  for table in FA RINU CONU AM AX AR UP ROF LUG; do
    case $table in FA|AM|AX|AR|UP) default=0 ;; CONU) default=5 ;; ROF) default=20 ;; LUG) default=3 ;; esac
    for change in "$@"; do
      [ "$table" = "${change%%=*}" ] && default="${change#*=}"
    done
    for entry in 1 2 3; do
      if [ "$table" = RINU ]; then printf '%d\r\n' $((40 + 160 * (entry - 1))); else printf '%d\r\n' $default; fi
    done
  done
}

if [ "${1:-}" = --saved-game ]; then
  shift
  saved_game "$@"
  exit 0
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$root/build/ostrel}")"
out="$(realpath -m "${2:-$root/docs/screens}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME TIME KEYS [SAVED-GAME-CHANGES...]: one journey, its picture at TIME.
shot() {
  local name=$1 time=$2 keys=$3
  shift 3
  local dir="$work/$name"
  mkdir -p "$dir/game"
  printf '%b' "$keys" > "$dir/keys"
  if [ "$#" -gt 0 ]; then
    "$program" --headless --dir "$dir/game" --until 0 >/dev/null || true
    saved_game "$@" > "$dir/game/salva.dt"
    printf '1\r\n' > "$dir/game/confil.dt"
  fi
  (cd "$dir" && "$program" --headless --dir game --keys keys --screenshot "$time:$out/$name.png" \
    --until "${time/end/60}" >/dev/null) || true
  [ -s "$out/$name.png" ] || { echo "screens: $name.png was not drawn" >&2; exit 1; }
  # The game screen's 200 rows filled a 4:3 monitor: show each row twice.
  if [ "$(identify -format %h "$out/$name.png")" = 200 ]; then
    convert "$out/$name.png" -scale 100%x200% -strip "$out/$name.png"
  fi
}

# from_video NAME TIME KEYS: the picture at TIME (a picture's own moment) of
# the journey rendered as a video, as ffmpeg decodes it.
from_video() {
  local name=$1 time=$2 keys=$3
  local dir="$work/$name"
  mkdir -p "$dir/game"
  printf '%b' "$keys" > "$dir/keys"
  local frame until
  frame=$(awk -v t="$time" 'BEGIN { printf "%d", t * 60 + 0.5 }')
  until=$(awk -v t="$time" 'BEGIN { print t + 0.1 }')
  (cd "$dir" && "$program" --headless --dir game --keys keys --until "$until" --video run.webm >/dev/null) || true
  [ -s "$dir/run.webm" ] || { echo "screens: the video for $name.png was not made" >&2; exit 1; }
  ffmpeg -v error -y -i "$dir/run.webm" -vf "select=eq(n\,$frame)" -frames:v 1 \
    -sws_flags accurate_rnd+bitexact+full_chroma_int -pix_fmt rgb24 -flags +bitexact "$out/$name.png"
  [ -s "$out/$name.png" ] || { echo "screens: $name.png was not drawn" >&2; exit 1; }
}

# To the menu: the slow processor, then any key on the title; "p" resumes
# the saved game. The obstacles start near the bottom, so that they come
# back at the top within a second; at 12000 km/h they fall 3 pixels a frame.
# The lift-off and the magnets are taken while the game rests between frames,
# as the window shows them: at other moments half the ground has moved down,
# or a magnet waits out its hum wiped of its top rows.
menu='2 Enter\n4 x\n'
resume="${menu}6 p\n"
fast='FA=100 ZEL=12000 HJ=3'
shot processor 1.9 ''
shot title 3.5 '2 Enter\n'
shot menu 6 "$menu"
shot launch 18.06 "${menu}6 Space\n"
shot clouds 28 "${menu}6 Space\n"
shot meteors 14 "$resume" $fast
shot drifting 13 "$resume" $fast ZTER=100000 HI=2 PIU=4 UG=1
shot swinging 14 "$resume" $fast ZTER=170000 HI=4 PIU=4 KUN=1 JI=1
shot magnets 13.98 "$resume" $fast ZTER=290000 HI=5 PIU=4 KUN=2 JI=1
shot crash 15 "$resume" $fast
shot moon 12 "$resume" ZTER=339950 ZLUN=50 ZEL=60 JL=2 UP=1 JI=1
shot landing 14 "$resume" ZTER=339950 ZLUN=50 ZEL=60 JL=2 UP=1 JI=1
shot farewell end "${menu}6 Right\n7 Space\n"
from_video video 18.5 "${menu}6 Space\n"
