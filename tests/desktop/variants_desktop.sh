#!/bin/bash
# The Alt-click variants reached on a desktop whose window manager takes
# Alt+click: under Xvfb with openbox in its default configuration, an Alt+click
# on the revenue window's "||" never reaches the program, while the right-click
# menus remove the last year column, open the revenue file and, in the card
# window, clear a person's birth date.
# Usage: variants_desktop.sh PROBE [SCREENSHOT.png] (the screen with the last menu opened)
set -u
probe=$1
shot=${2:-}

if [ -z "${VARIANTS_INNER:-}" ]; then
  for tool in xvfb-run openbox xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
  done
  VARIANTS_INNER=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

work=$(mktemp -d)
state=$work/state
pids=()
finish() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$state" ] && sed 's/^/  state: /' "$state" >&2
  exit 1
}

# Polls (every 0.05 s, at most $2 s) until the state has a line matching $1.
# What is awaited comes in a blink; the bound only ends a run that failed, so
# it is long enough for the busiest machine.
await() {
  local pattern=$1 limit=$(( ${2:-60} * 20 ))
  for ((i = 0; i < limit; i++)); do
    grep -qE "$pattern" "$state" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
# The screen point of the first state line matching $1 (its 2nd and 3rd words).
point() { grep -E "$1" "$state" | head -n1 | awk '{print $2, $3}'; }
# The point of a control, of a menu entry or of a box button by its text.
button_at() { grep -E "^button $1 " "$state" | head -n1 | awk '{print $3, $4}'; }
entry_at() { point "^menu [0-9]+ [0-9]+ \| $1\$"; }
box_at() { point "^box [0-9]+ [0-9]+ \| $1\$"; }
columns() { grep -E '^columns ' "$state" | awk '{print $2}'; }

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 100; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

# Starts the probe on scene $1 and waits for its window, titled $2.
start_probe() {
  rm -f "$state"
  HOME=$work QT_QPA_PLATFORM=xcb "$probe" "$state" "$1" >"$work/probe-$1.log" 2>&1 &
  pids+=($!)
  timeout 120 xdotool search --sync --onlyvisible --name "$2" >/dev/null || fail "no window '$2'"
  await '^ready$' || fail "the probe never got ready"
}

start_probe revenue "Chiffre"
await '^columns ' || fail "no list"
before=$(columns)

# Alt+click: openbox takes it to move the window; the program sees nothing.
read -r x y <<<"$(button_at PushButtAddCol)"
[ -n "$x" ] || fail "no || button"
xdotool mousemove --sync "$x" "$y" keydown alt click 1 keyup alt
sleep 0.5
grep -q '^box ' "$state" && fail "the Alt+click reached the program: this desktop does not take it"
[ "$(columns)" = "$before" ] || fail "the Alt+click changed the columns"

# Right-clicks control $1 (read again: the window may have moved) and
# chooses the menu entry $2, as a user does with the mouse.
choose() {
  local x y
  read -r x y <<<"$(button_at "$1")"
  [ -n "$x" ] || fail "no control $1"
  xdotool mousemove --sync "$x" "$y" click 3
  await "^menu .*\\| $2\$" || fail "no entry '$2' in the menu of $1"
  [ -n "$shot" ] && import -window root "$shot"
  read -r x y <<<"$(entry_at "$2")"
  xdotool mousemove --sync "$x" "$y" click 1
}
# Answers the question that comes first (as for the Alt+click) with button $1.
answer() {
  local x y
  await "^box .*\\| $1\$" || fail "no question answered by '$1'"
  read -r x y <<<"$(box_at "$1")"
  xdotool mousemove --sync "$x" "$y" click 1
}

choose PushButtAddCol 'Supprimer la dernière colonne'
answer Supprimer
await "^columns $((before - 1))\$" || fail "the last column was not removed"
echo "ok: the menu removed the last year column ($before -> $((before - 1)) columns)"

choose PushButtRevelFich 'Ouvrir le fichier dans un éditeur de texte'
await '^opened .*Alpha_\$\.txt$' || fail "the revenue file was not opened"
echo "ok: the menu opened the revenue file"
kill "${pids[-1]}"

start_probe card "Fiche"
await '^birthdate [0-9]' || fail "no birth date to clear"
choose BirthDate 'Supprimer la date de naissance'
answer Supprimer
await '^birthdate $' || fail "the birth date was not cleared"
echo "ok: the menu cleared the birth date"
exit 0
