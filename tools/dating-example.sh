#!/bin/sh
# Makes the README's dating example again: a sample drawn from the demonstration table
# at a known date and site, dated by ormeda-date in the work folder run/ and drawn by
# plot-dating into doc/images/dating-example.png. Run it after the table changes.
#   tools/dating-example.sh [BUILD]   (default build; ormeda-curve and ormeda-date
#                                      built there; GMT for the picture)
#
# The draw: the true field is the model's curve at the date (ormeda-curve's digits)
# plus a normal draw with the model's one standard deviation (its 95% error / 1.96) for
# each element; the measurement adds the sample's own error: I + N(0, A95 / 2.448),
# then D + N(0, A95 / (2.448 cos I)) with that I, and F + N(0, SIGMA_F). The normal
# draws are Box-Muller on the Park-Miller generator (16807 x mod 2^31 - 1), exact in
# any awk, from a fixed seed; the values are rounded to one decimal.
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

lat=47.3 lon=5 true_date=1150 a95=2.8 sigma_int=2.5 seed=1150

mkdir -p run
cp data/ORMEDA_coeff.inp run/ORMEDA_coeff.inp
cd run
"$build/tools/curve/ormeda-curve" "$lat" "$lon" --csv >site-curve.csv
values=$(awk -F, -v t="$true_date" -v seed="$seed" -v a95="$a95" -v sf="$sigma_int" '
function uniform() { state = (16807 * state) % 2147483647; return state / 2147483647 }
function normal(sd,   u, v) {
    u = uniform(); v = uniform()
    return sd * sqrt(-2 * log(u)) * cos(2 * 3.141592653589793 * v)
}
NR > 1 && $1 + 0 == t + 0 {
    state = seed
    D = $2 + normal($5 / 1.96); I = $3 + normal($6 / 1.96); F = $4 + normal($7 / 1.96)
    I += normal(a95 / 2.448)
    D += normal(a95 / (2.448 * cos(I * 3.141592653589793 / 180)))
    F += normal(sf)
    printf "%.1f %.1f %.1f\n", D, I, F
    found = 1
}
END { if (!found) exit 1 }' site-curve.csv)
dec=${values%% *} rest=${values#* }
inc=${rest%% *} int=${rest#* }

awk -F, -v t="$true_date" 'NR > 1 && $1 + 0 == t + 0 {
    printf "The model at %s AD: D = %s, I = %s, F = %s (95%% errors %s, %s and %s)\n", t, $2, $3, $4, $5, $6, $7
}' site-curve.csv
echo "A sample drawn at $true_date AD at $lat N, $lon E:"
echo "ormeda-date $lat $lon --dec $dec --inc $inc --a95 $a95 --int $int --sigma-int $sigma_int --density kiln.csv --curve kiln-curve.csv"
"$build/tools/date/ormeda-date" "$lat" "$lon" --dec "$dec" --inc "$inc" --a95 "$a95" \
    --int "$int" --sigma-int "$sigma_int" --density kiln.csv --curve kiln-curve.csv | tee kiln.txt
../tools/plot-dating --dpi 80 --format png -o ../doc/images/dating-example kiln.csv kiln-curve.csv
