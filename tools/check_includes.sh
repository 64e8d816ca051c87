#!/usr/bin/env bash
# The include rule of the game code: a file in a game folder includes platform/, its own folder
# and the game folders below it, never the engine, a backend, the ad stand-ins, the app or SDL.
# Prints file:line of every include that breaks it and exits 1; exits 0 when there is none.
#
#   tools/check_includes.sh [SRC_DIR]     (default: the src folder next to tools/)
set -u -o pipefail

src=${1:-$(dirname "$0")/../src}
if [[ ! -d $src ]]; then
    echo "check_includes: no source folder '$src'" >&2
    exit 2
fi

# Game folders from the bottom up: each may include the folders before it, never those after.
layers=(diagnostics state services screens items level rewards)
# Never included by game code, whatever the folder.
outside='engine|backend|ads|app'

cd "$src" || exit 2
root=$(pwd)
status=0
for i in "${!layers[@]}"; do
    dir=${layers[i]}
    [[ -d $dir ]] || continue
    above=$(IFS='|'; echo "${layers[*]:i+1}")
    banned=$outside${above:+|$above}
    while IFS= read -r hit; do
        [[ -n $hit ]] || continue
        echo "$root/$hit"
        status=1
    done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](($banned)/|SDL)" "$dir")
done
if ((status)); then
    echo "Game code includes only platform/, its own folder and the game folders below it" \
        "(bottom up: ${layers[*]}); engine/, backend/, ads/, app/ and SDL are out of reach." >&2
fi
exit $status
