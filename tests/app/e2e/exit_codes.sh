#!/usr/bin/env bash
# What the program says and returns for bad input: options, scripts, content, expectations.
# usage: exit_codes.sh APP TESTDIR
app="$1"
testdir="$2"
source "$testdir/e2e/common.sh"
export NEATNEST_CONTENT="$testdir/content"

# check CODE TEXT -- ARGS...: runs the app, expects the exit code and TEXT in what it printed.
check() {
    local want="$1" text="$2"
    shift 3
    local got=0
    "$app" "$@" > out.txt 2> err.txt || got=$?
    [ "$got" -eq "$want" ] || { cat err.txt >&2; fail "$* exited with $got, expected $want"; }
    grep -qF -- "$text" out.txt err.txt || { cat out.txt err.txt >&2; fail "$*: no '$text'"; }
}

printf 'frames 1\nwait later\n' > bad.txt
printf 'frames 1\ntap-node Canvas/Nothing\n' > missing.txt
printf 'frames 1\ntap-node Canvas/Hidden\n' > hidden.txt
printf 'frames 1\nexpect store.clicks 5\n' > expect.txt
printf 'frames 1\nscreenshot a.png\nscreenshot b.png\nexpect scene Other\nexpect test.room 3\n' > room.txt

check 0 "usage: neatnest" -- --help
check 2 "neatnest: unknown option '--speed'" -- --speed 2
check 2 "usage: neatnest" -- --speed 2
check 2 "--room: expected a room from 1 to 8, got '12'" -- --headless --room 12
check 2 "--screenshot needs a window" -- --headless --screenshot x.png
check 2 "script nothing.txt: cannot be read" -- --headless --script nothing.txt
# A folder is no script, not an empty one that passes.
mkdir -p folder
check 2 "script folder: is a folder, not a script file" -- --headless --script folder
[ "$(wc -l < err.txt)" -eq 1 ] || { cat err.txt >&2; fail "a script error took more than one line"; }
check 2 "script bad.txt:2: wait: expected seconds (a number, 0 or more), got 'later'" -- \
    --headless --script bad.txt --store "$tmp/s"
check 2 "script missing.txt:2: tap-node: no active node 'Canvas/Nothing'" -- \
    --headless --script missing.txt --store "$tmp/s"
check 2 "script hidden.txt:2: tap-node: no active node 'Canvas/Hidden'" -- \
    --headless --script hidden.txt --store "$tmp/s"
check 1 "expect failed at line 2: store.clicks is null, expected 5" -- \
    --headless --script expect.txt --store "$tmp/s"
check 2 "--scene: no scene named 'Nowhere'" -- --headless --scene Nowhere --store "$tmp/s"
# A development start: Boot first, then the scene asked for with the room set.
check 0 "warning: no window, so no screenshot is written" -- \
    --headless --scene Other --room 3 --script room.txt --store "$tmp/s"
[ "$(grep -c warning err.txt)" -eq 1 ] || fail "the screenshot warning came more than once"
[ ! -e a.png ] || fail "a headless run wrote a screenshot"

# Content mistakes: one line, exit 1.
mkdir -p broken/scenes
printf '{"nodes": [{"name": "A", "components": [{"type": "Sprit"}]}]}' > broken/scenes/Boot.json
NEATNEST_CONTENT="$tmp/broken" check 1 "scenes/Boot.json: nodes[0].components[0].type: unknown component type 'Sprit'" -- \
    --headless --store "$tmp/s"
[ "$(wc -l < err.txt)" -eq 1 ] || { cat err.txt >&2; fail "a content error took more than one line"; }
mkdir -p empty
NEATNEST_CONTENT="$tmp/empty" check 1 "the start-up scene is missing" -- --headless --store "$tmp/s"
NEATNEST_CONTENT="$tmp/none" check 1 "content folder '$tmp/none' not found" -- --headless
echo "ok"
