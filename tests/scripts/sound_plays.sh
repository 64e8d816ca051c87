#!/usr/bin/env bash
# In a window the game's music reaches the sound device: SDL's disk driver stands in for a
# sound card and the samples it wrote must be audible.
# usage: sound_plays.sh GAME PCM_LEVEL WORKDIR
set -u
game="$1"; level="$2"; work="$3"
rm -rf "$work" && mkdir -p "$work"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" \
    xvfb-run -a "$game" --store "$work/store" --screenshot "$work/shot.png" --after 2 >"$work/log.txt" 2>&1 ||
    { echo "the game exited with $?"; cat "$work/log.txt"; exit 1; }
"$level" "$work/out.raw" -30
