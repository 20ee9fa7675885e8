#!/bin/sh
# Checks that two builds of the map program write the same bytes: the map file, the
# console text and standard error, for each date given (by default ten dates from 0
# to 1900 AD, epochs and dates between them), on the demonstration table or on the
# table given with --table. Build the program before and after a change, then compare.
# Usage: tools/same-maps.sh [--table FILE] BUILD-BEFORE BUILD-AFTER [DATE...]
# Exit status: 0 all the same, 1 a difference (named on standard output), 2 usage.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
table=$here/data/ORMEDA_coeff.inp
if [ "${1:-}" = "--table" ]; then
    [ $# -ge 2 ] || { echo "usage: tools/same-maps.sh [--table FILE] BUILD-BEFORE BUILD-AFTER [DATE...]" >&2; exit 2; }
    table=$(cd "$(dirname -- "$2")" && pwd)/$(basename -- "$2")
    shift 2
fi
if [ $# -lt 2 ]; then
    echo "usage: tools/same-maps.sh [--table FILE] BUILD-BEFORE BUILD-AFTER [DATE...]" >&2
    exit 2
fi
before=$(cd "$1" && pwd)/driver/ormeda
after=$(cd "$2" && pwd)/driver/ormeda
shift 2
[ $# -gt 0 ] || set -- 0 1 2.5 333.3 500 1000 1234.5 1437.3 1899.9 1900
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/before" "$work/after"
cp -- "$table" "$work/before/ORMEDA_coeff.inp"
cp -- "$table" "$work/after/ORMEDA_coeff.inp"
status=0
for date in "$@"; do
    (cd "$work/before" && printf '%s\n' "$date" | "$before" > console.txt 2> stderr.txt) || true
    (cd "$work/after" && printf '%s\n' "$date" | "$after" > console.txt 2> stderr.txt) || true
    for file in grid_ormeda.dat console.txt stderr.txt; do
        if ! cmp -s "$work/before/$file" "$work/after/$file"; then
            echo "date $date: $file differs"
            status=1
        fi
    done
done
[ "$status" -eq 0 ] && echo "same bytes for $# dates ($(basename -- "$table"))"
exit "$status"
