#!/usr/bin/env bash
# The real program over the shipped content starts, loads its first scene (with the ad fill
# asked for) and a development room, headless.
# usage: game_smoke.sh NEATNEST CONTENT
app="$1"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export NEATNEST_CONTENT="$2"
printf 'frames 2\nexpect scene Boot\nexpect ads.fill "never"\nquit\n' > boot.txt
printf 'frames 2\nexpect scene Room\nquit\n' > room.txt
"$app" --headless --script boot.txt --store "$tmp/s" --seed 1 --ads never || fail "Boot run exited with $?"
"$app" --headless --script room.txt --store "$tmp/s" --seed 1 --room 1 || fail "--room 1 run exited with $?"
echo "ok"
