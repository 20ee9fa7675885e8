#!/bin/sh
# Builds ORMEDA's programs and runs the map program on the bundled demonstration
# table for one date (default 1000 AD) in the work folder run/, leaving
# run/grid_ormeda.dat. Every program the README's examples run from build/ is built
# here, so that they work right after this command.
set -eu
cd "$(dirname "$0")/.."
date_ad=${1:-1000}
programs="ormeda ormeda-curve ormeda-date"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# shellcheck disable=SC2086 # one word per target
cmake --build build -j "${ORMEDA_JOBS:-2}" --target $programs

mkdir -p run
cp data/ORMEDA_coeff.inp run/ORMEDA_coeff.inp
cd run
printf '%s\n' "$date_ad" | ../build/driver/ormeda
echo "Map written to run/grid_ormeda.dat; programs built in build/: $programs"
