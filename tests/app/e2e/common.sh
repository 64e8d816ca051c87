# Helpers for the end-to-end tests of the neatnest program (sourced).
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# The whole dump on one line, so a check can match a value that spans lines.
flat() { tr -d ' \n' < "$1"; }
