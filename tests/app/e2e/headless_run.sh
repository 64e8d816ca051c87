#!/usr/bin/env bash
# Headless scripted play is deterministic: the same script and seed give the same dump; another
# seed gives other random numbers. The store is saved where --store says.
# usage: headless_run.sh APP TESTDIR
app="$1"
testdir="$2"
source "$testdir/e2e/common.sh"
export NEATNEST_CONTENT="$testdir/content"

run() {  # run NAME SEED
    mkdir -p "$1"
    (cd "$1" && "$app" --headless --script "$testdir/scripts/headless.txt" --store "$tmp/$1/store" \
        --seed "$2" --ads never > out.txt) || fail "run $1 exited with $?"
}
run a 42
run b 42
run c 43
cmp -s a/state.json b/state.json || { diff a/state.json b/state.json >&2; fail "same seed, different dumps"; }
cmp -s a/state.json c/state.json && fail "another seed gave the same random numbers"
grep -q '"clicks": 2' a/store/settings.json || fail "the clicks were not saved to the store"
grep -q '"quit": 1' a/store/settings.json || fail "quit did not reach the game before the save"
grep -q '"ads": "never"' a/state.json || fail "--ads did not reach the game"
[ ! -s a/out.txt ] || fail "a dump to a file also went to stdout"
echo "ok"
