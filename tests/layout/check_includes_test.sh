#!/usr/bin/env bash
# The include check on small source trees: it names every break by file and line and passes a
# tree that keeps the rule.
set -u
check=${1:?usage: check_includes_test.sh CHECK_SCRIPT}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

put() {  # put FILE LINE...
    mkdir -p "$(dirname "$tmp/src/$1")"
    local f=$1
    shift
    printf '%s\n' "$@" >"$tmp/src/$f"
}

# A tree that keeps the rule.
put level/room_scene.cpp '#include "level/room_scene.h"' '' '#include <string>' \
    '#include "items/item.h"' '#include "platform/scene.h"' '#include "screens/menu_manager.h"'
put items/item.cpp '#include "screens/menu_manager.h"' '#include "state/level_state.h"'
put rewards/rate.cpp '#include "screens/menu_manager.h"' '#include <nlohmann/json.hpp>'
put engine/engine.cpp '#include <SDL.h>' '#include "ads/ad_host.h"'  # not game code
out=$(bash "$check" "$tmp/src" 2>&1) || fail "a tree that keeps the rule fails: $out"
[[ -z $out ]] || fail "a tree that keeps the rule prints: $out"

# Every kind of break, each reported once with its line.
put items/cleaning_tool.cpp '#include "items/cleaning_tool.h"' '#include "engine/engine.h"' \
    '  #  include <SDL_mixer.h>'
put state/game_data.cpp '#include "state/game_data.h"' '#include "level/tutorial.h"'
put services/register_services.cpp '#include "ads/ad_host.h"' '#include "screens/menu.h"' \
    '#include "backend/sdl/sdl_audio.h"' '#include "app/game_setup.h"' '#include "rewards/rate.h"'
put screens/menu_manager.cpp '#include "rewards/rate.h"'
put screens/map_scene.cpp '#include "level/room_scene.h"' '#include "items/item.h"'
out=$(bash "$check" "$tmp/src" 2>/dev/null)
rc=$?
[[ $rc -eq 1 ]] || fail "breaks give exit code $rc, not 1"
want=$(printf '%s\n' \
    "$tmp/src/state/game_data.cpp:2:#include \"level/tutorial.h\"" \
    "$tmp/src/services/register_services.cpp:1:#include \"ads/ad_host.h\"" \
    "$tmp/src/services/register_services.cpp:2:#include \"screens/menu.h\"" \
    "$tmp/src/services/register_services.cpp:3:#include \"backend/sdl/sdl_audio.h\"" \
    "$tmp/src/services/register_services.cpp:4:#include \"app/game_setup.h\"" \
    "$tmp/src/services/register_services.cpp:5:#include \"rewards/rate.h\"" \
    "$tmp/src/items/cleaning_tool.cpp:2:#include \"engine/engine.h\"" \
    "$tmp/src/items/cleaning_tool.cpp:3:  #  include <SDL_mixer.h>" \
    "$tmp/src/screens/map_scene.cpp:1:#include \"level/room_scene.h\"" \
    "$tmp/src/screens/map_scene.cpp:2:#include \"items/item.h\"" \
    "$tmp/src/screens/menu_manager.cpp:1:#include \"rewards/rate.h\"")
# Files within a folder come in the order the file system lists them.
out=$(sort <<<"$out")
want=$(sort <<<"$want")
[[ $out == "$want" ]] || fail "reported:"$'\n'"$out"$'\n'"expected:"$'\n'"$want"

echo "include check: all cases pass"
