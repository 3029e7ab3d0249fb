#!/usr/bin/env bash
# The shell's completion of the command line (packaging/ostrel.bash-completion)
# in bash with bash-completion, as a player presses Tab: every option --help
# names, the choices of the options that have them (--look crt, --look=c),
# folders for --dir, files for --replay, end: and a file for --screenshot.
set -u
binary=$(realpath "$1")
script=$(realpath "$2")
work=$3
rm -rf "$work" && mkdir -p "$work/games" && touch "$work/run.keys" "$work/shot.png"
source /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion"; exit 1; }
source "$script"
compopt() { :; }  # (readline's options for the line: no line here)
cd "$work"
fails=0
# What Tab offers after the words given (the last one being typed), sorted.
offers() {
  COMP_WORDS=("$binary" "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _ostrel "$binary" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} = 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local want=$1; shift
  local got
  got=$(offers "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: ostrel $* <Tab> offers '$got', not '$want'"
    fails=$((fails + 1))
  fi
}
options=$("$binary" --help | awk '$1 ~ /^--[a-z]/ { print $1 }' | sort | tr '\n' ' ')
[ "$(echo "$options" | wc -w)" -ge 20 ] || { echo "FAIL: --help names too few options: $options"; exit 1; }
expect "$options" --
expect "--look " --lo
expect "crt sharp " --look ""
expect "crt " --look=c
expect "fit integer " --scaling ""
expect "off on " --focus-pause ""
expect "games " --dir ""
expect "games run.keys shot.png " --replay ""
expect "run.keys " --headless --keys r
expect "end: " --headless --screenshot ""
expect "end:shot.png " --headless --screenshot end:s
expect "" --volume ""
[ $fails = 0 ] || exit 1
echo "completion test passed"
