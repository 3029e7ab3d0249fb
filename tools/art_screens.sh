#!/usr/bin/env bash
# The screens the art set is judged by, taken headless at 1x from a given
# ostrel binary: the launch, the drifting rocks, the Moon coming down and the
# landing, the wreck of a landing that was too fast, both frames of the
# game-over flicker, the menu's title. Each moment is reached with a key
# script (and a saved game put where the moment happens), so two builds give
# screens that differ only by their pictures.
#
#   bash tools/art_screens.sh OSTREL OUTDIR
#
# writes OUTDIR/NAME.png and its text dump OUTDIR/NAME.txt for every moment
# below (menu launch field approach landing crash1 crash2 crash3 over1 over2);
# game folders are made in OUTDIR/games. `grhtool compare` lays two such
# folders side by side.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: bash tools/art_screens.sh OSTREL OUTDIR" >&2
  exit 2
fi
ostrel=$1
out=$2
mkdir -p "$out/games"

# A saved game with the given values of its first line (NAME=VALUE...) and
# three obstacles, frozen or not by UP=, their fall by FA=.
saved() {
  local dir=$1
  shift
  declare -A v=([ZTER]=5000 [ZLUN]=335000 [FU]=0 [JA]=1 [TK]=0 [HI]=0 [JL]=1 [Z1]=.95 [ZEL]=542 [HJ]=1
    [BJ]=1 [TJ]=0 [COCAR]=0 [MICAR]=0 [KL]=1092 [ZUC]=.1 [EXTRA]=400 [JH]=1 [MAX]=3 [MAG]=95 [YU]=0
    [QQ]=0 [Z]=0 [E]=0 [PIU]=2 [UG]=0 [J]=0 [YY]=0 [LU]=0 [COJ]=0 [LL]=0 [U]=1 [CARB]=0 [KUN]=0
    [MM]=0 [NN]=0 [JI]=1 [FA]=0 [UP]=0)
  local kv
  for kv in "$@"; do v[${kv%%=*}]=${kv#*=}; done
  local line="" name table i value
  for name in ZTER ZLUN FU JA TK HI JL Z1 ZEL HJ BJ TJ COCAR MICAR KL ZUC EXTRA JH MAX MAG YU QQ Z E \
    PIU UG J YY LU COJ LL U CARB KUN MM NN JI; do
    line+="${line:+,}${v[$name]}"
  done
  rm -rf "$dir"
  mkdir -p "$dir"
  {
    printf '%s\r\n' "$line"
    for table in FA RINU CONU AM AX AR UP ROF LUG; do
      for i in 1 2 3; do
        case $table in
          FA) value=${v[FA]} ;;
          RINU) value=$((40 + 150 * i)) ;;
          CONU) value=5 ;;
          UP) value=${v[UP]} ;;
          ROF) value=20 ;;
          LUG) value=3 ;;
          *) value=0 ;;
        esac
        printf '%s\r\n' "$value"
      done
    done
  } >"$dir/salva.dt"
  printf '1\r\n' >"$dir/confil.dt"
}

# run GAME KEYS UNTIL NAME=TIME...: one headless run, a screenshot per name.
run() {
  local game=$1 keys=$2 until=$3
  shift 3
  local args=() shot
  for shot in "$@"; do
    args+=(--screenshot "${shot#*=}:$out/${shot%%=*}.png" --text-dump "${shot#*=}:$out/${shot%%=*}.txt")
  done
  printf '%b' "$keys" >"$out/games/$(basename "$game").keys"
  "$ostrel" --headless --dir "$game" --keys "$out/games/$(basename "$game").keys" --until "$until" \
    "${args[@]}" >/dev/null || [ $? -eq 3 ]  # 3: still running at the end time, as meant
}

to_menu='0.1 Enter\n0.3 x\n'
g=$out/games

# The menu, all drawn; a new round: the countdown on the ramp (launch frame 1).
rm -rf "$g/menu" "$g/launch"
run "$g/menu" "$to_menu" 2.5 menu=2
run "$g/launch" "${to_menu}0.5 Space\n" 6 launch=5

# The drifting rocks, 150000 km out.
saved "$g/field" ZTER=150000 ZLUN=190000 PIU=4 HI=2 UG=3 FA=140 U=35
run "$g/field" "${to_menu}0.6 p\n" 4.5 field=4

# The Moon comes down onto a slow rocket: the approach and the landing.
saved "$g/landing" ZTER=339901 ZLUN=99 PIU=4 HI=5 KUN=2 UG=3 ZEL=90 JL=2 UP=1 U=79
run "$g/landing" "${to_menu}0.6 p\n" 8.5 approach=4 landing=8

# The same too fast: the three frames of the wreck.
saved "$g/crash" ZTER=339901 ZLUN=99 PIU=4 HI=5 KUN=2 UG=3 JL=2 UP=1 U=79
run "$g/crash" "${to_menu}0.6 p\n" 7.2 crash1=6.35 crash2=6.6 crash3=7.0

# Too fast with the last life: the game-over question and its flicker.
saved "$g/over" ZTER=339901 ZLUN=99 PIU=4 HI=5 KUN=2 UG=3 JL=2 UP=1 U=79 NN=7
run "$g/over" "${to_menu}0.6 p\n" 8 over1=7.65 over2=7.75
