#!/usr/bin/env bash
# Real X11 input (run under xvfb-run): xdotool clicks the button, presses Escape and resizes the
# window while a script waits; the dump shows the clicks in the store, the back key and the new
# screen size.
# usage: window_input.sh APP TESTDIR
app="$1"
testdir="$2"
source "$testdir/e2e/common.sh"
export NEATNEST_CONTENT="$testdir/content"

"$app" --script "$testdir/scripts/input.txt" --store "$tmp/store" --seed 9 > out.txt 2> err.txt &
pid=$!
wid="$(timeout 20 xdotool search --sync --onlyvisible --name '^Neat Nest$' | head -n 1)" ||
    { kill "$pid" 2>/dev/null; fail "the window did not appear"; }
# The button's centre in a 1280 x 720 window.
for _ in 1 2 3; do
    xdotool mousemove --window "$wid" 640 460 click 1 key Escape
    sleep 0.2
done
xdotool windowsize "$wid" 960 540
got=0
wait "$pid" || got=$?
[ "$got" -eq 0 ] || { cat err.txt >&2; fail "the run exited with $got"; }
state="$(flat state.json)"
grep -qE '"clicks":[1-9]' <<< "$state" || { cat state.json >&2; fail "no click reached the button"; }
grep -qE '"backs":[1-9]' <<< "$state" || { cat state.json >&2; fail "Escape did not reach the game"; }
grep -qF '"screen":[960,540]' <<< "$state" || { cat state.json >&2; fail "the resize did not reach the engine"; }
echo "ok"
