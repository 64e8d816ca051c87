#!/usr/bin/env bash
# On a 1024 x 600 desktop (run under xvfb-run with that screen): the default window keeps its
# 16:9 shape and fits with room for a title bar; --size is taken as asked.
# usage: window_fit.sh APP CONTENT
app="$1"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export NEATNEST_CONTENT="$2"

size() { identify -format '%wx%h' "$1"; }

"$app" --store "$tmp/s1" --seed 5 --screenshot fit.png --after 0.2 || fail "default run exited with $?"
[ "$(size fit.png)" = "981x552" ] || fail "default window is $(size fit.png), expected 981x552"
"$app" --store "$tmp/s2" --seed 5 --size 640x480 --screenshot asked.png --after 0.2 ||
    fail "--size run exited with $?"
[ "$(size asked.png)" = "640x480" ] || fail "--size 640x480 gave $(size asked.png)"
echo "ok"
