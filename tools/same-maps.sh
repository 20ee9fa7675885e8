#!/bin/sh
# Checks that two builds of the map program write the same bytes: the map file and
# the console text, on the demonstration table, for each date given (by default ten
# dates from 0 to 1900 AD, epochs and dates between them). For speed work: build the
# program before and after a change, then compare.
# Usage: tools/same-maps.sh BUILD-BEFORE BUILD-AFTER [DATE...]
# Exit status: 0 all the same, 1 a difference (named on standard output), 2 usage.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: tools/same-maps.sh BUILD-BEFORE BUILD-AFTER [DATE...]" >&2
    exit 2
fi
before=$(cd "$1" && pwd)/driver/ormeda
after=$(cd "$2" && pwd)/driver/ormeda
shift 2
[ $# -gt 0 ] || set -- 0 1 2.5 333.3 500 1000 1234.5 1437.3 1899.9 1900
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/before" "$work/after"
cp "$here/data/ORMEDA_coeff.inp" "$work/before/"
cp "$here/data/ORMEDA_coeff.inp" "$work/after/"
status=0
for date in "$@"; do
    (cd "$work/before" && printf '%s\n' "$date" | "$before" > console.txt) || true
    (cd "$work/after" && printf '%s\n' "$date" | "$after" > console.txt) || true
    for file in grid_ormeda.dat console.txt; do
        if ! cmp -s "$work/before/$file" "$work/after/$file"; then
            echo "date $date: $file differs"
            status=1
        fi
    done
done
[ "$status" -eq 0 ] && echo "same bytes for $# dates"
exit "$status"
