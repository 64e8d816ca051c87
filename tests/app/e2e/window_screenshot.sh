#!/usr/bin/env bash
# In a window (run under xvfb-run): a scripted screenshot and one from --screenshot --after are
# real pictures of the screen, not blank.
# usage: window_screenshot.sh APP CONTENT [SCRIPT]
app="$1"
content="$2"
script="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export NEATNEST_CONTENT="$content"

not_blank() {  # not_blank FILE
    [ -s "$1" ] || fail "$1 was not written"
    local info
    info="$(identify -format '%w %h %[fx:standard_deviation]' "$1")"
    read -r w h sd <<< "$info"
    [ "$w" -eq 1280 ] && [ "$h" -eq 720 ] || fail "$1 is ${w}x${h}, expected 1280x720"
    awk -v sd="$sd" 'BEGIN { exit !(sd > 0.05) }' || fail "$1 looks blank (deviation $sd)"
}

if [ -n "$script" ]; then
    "$app" --script "$script" --store "$tmp/s1" --seed 5 --screenshot last.png || fail "scripted run exited with $?"
    not_blank scripted.png
    not_blank last.png
fi
"$app" --store "$tmp/s2" --seed 5 --screenshot after.png --after 0.5 || fail "--after run exited with $?"
not_blank after.png
echo "ok"
