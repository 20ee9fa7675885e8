#!/bin/sh
# The picture tools on real output: plot-map on a map of the demonstration table and
# on a synthetic map with the awkward spellings, plot-curve on ormeda-curve output in
# text and CSV, plot-dating on ormeda-date's density and curve files, all also
# under file names that look like options or assignments where they take files;
# each picture must be a PNG of the fixed canvas size and a PDF, and bad input must
# fail without leaving a picture. Skips (status 77) without GMT.
#   plots_test.sh map|curve|dating ORMEDA ORMEDA_CURVE SOURCE_DIR [ORMEDA_DATE]
set -u
part=$1 ormeda=$2 ormeda_curve=$3 source=$4 ormeda_date=${5:-}
tools=$source/tools
table=$source/data/ORMEDA_coeff.inp

if ! command -v gmt >/dev/null 2>&1; then
    echo "SKIPPED: gmt is not installed (Debian packages: gmt gmt-gshhg-low gmt-dcw ghostscript)"
    exit 77
fi
if ! command -v gs >/dev/null 2>&1; then
    echo "SKIPPED: ghostscript is not installed (Debian package: ghostscript)"
    exit 77
fi
[ -f "$table" ] || { echo "FAIL: the demonstration table is missing: $table"; exit 1; }

work=$(mktemp -d -t ormeda-plots.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Coastlines and borders, looked up in the work folder where GMT keeps its history.
if ! gmt coast -R-15/30/35/60 -Di -W -M >/dev/null 2>&1; then
    echo "SKIPPED: GMT's coastlines are not installed (Debian package: gmt-gshhg-low)"
    exit 77
fi
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# Width and height of a PNG, from its header chunk.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", (($1 * 256 + $2) * 256 + $3) * 256 + $4,
        (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}

# A picture pair: a PNG of the expected size and a PDF, both non-empty.
check_pictures() { # base expected-size
    if [ "$(head -c 8 "$1.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        fail "$1.png is not a PNG"
    elif [ "$(png_size "$1.png")" != "$2" ]; then
        fail "$1.png is $(png_size "$1.png"), not $2"
    fi
    [ "$(head -c 5 "$1.pdf" 2>/dev/null)" = "%PDF-" ] || fail "$1.pdf is not a PDF"
    # A blank canvas of this size compresses to a few kilobytes.
    [ "$(wc -c <"$1.pdf" 2>/dev/null || echo 0)" -gt 8000 ] || fail "$1.pdf is nearly empty"
    [ "$(wc -c <"$1.png" 2>/dev/null || echo 0)" -gt 15000 ] || fail "$1.png is nearly empty"
}

# Share, in percent, of the warm pixels (red clearly above blue: the diverging
# palette's positive side) in the middle of the declination panel's map, drawn from
# the PDF at 20 dots per inch.
warm_share() { # pdf
    gs -q -dNOPAUSE -dBATCH -sDEVICE=ppm -r20 -o panel.ppm "$1" || return 1
    awk '{ sub(/#.*/, ""); for (i = 1; i <= NF; i++) v[n++] = $i }
        END {
            w = v[1]; h = v[2]; k = 4
            for (y = 0; y < h; y++) for (x = 0; x < w; x++) {
                r = v[k]; b = v[k + 2]; k += 3
                if (x >= 0.093 * w && x <= 0.262 * w && y >= 0.248 * h && y <= 0.41 * h) {
                    all++; if (r > b + 40) warm++
                }
            }
            printf "%d\n", all ? 100 * warm / all : -1
        }' panel.ppm
}

# The numbers written in a PDF, minus signs as '-', one a line.
pdf_numbers() { # pdf
    gs -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -o - "$1" | sed "s/$(printf '\342\210\222')/-/g" |
        tr -s ' \t' '\n\n' | grep -E '^-?[0-9.]+$'
}

# A run that must fail with status 1, naming the problem and leaving no picture.
check_refused() { # what expected-message command...
    what=$1 says=$2
    shift 2
    rm -f refused.png refused.pdf
    "$@" >out.txt 2>err.txt
    status=$?
    [ "$status" -eq 1 ] || fail "$what: status $status, not 1"
    grep -q -- "$says" err.txt || fail "$what: no '$says' in: $(cat err.txt)"
    [ ! -e refused.png ] && [ ! -e refused.pdf ] || fail "$what: a picture was left"
    for left in .plot-*; do
        [ -e "$left" ] && fail "$what: the work folder $left was left"
    done
}

case $part in
map)
    cp "$table" ORMEDA_coeff.inp
    printf '1700\n' | "$ormeda" >console.txt || fail "ormeda did not complete"
    # 30 cm by 22 cm at 100 dots per inch.
    "$tools/plot-map" --dpi 100 -o demo grid_ormeda.dat >out.txt 2>err.txt ||
        fail "plot-map on the demonstration map: $(cat err.txt)"
    check_pictures demo 1182x867
    [ -s err.txt ] && fail "plot-map spoke on a clean map: $(cat err.txt)"

    # At 1700 AD the declination is west (-13 to -4 degrees) everywhere: on the
    # automatic scale, centred on zero, none of it is drawn in the positive colours;
    # a scale given is kept as it is, here with its upper half in the warm colours.
    # Every isoline (every degree) is labelled where it is long enough.
    share=$(warm_share demo.pdf)
    [ "$share" -le 1 ] || fail "the west declination is $share% warm colours"
    "$tools/plot-map" --format pdf --dec -14/-2/2 -o given grid_ormeda.dat >/dev/null 2>err.txt ||
        fail "plot-map with a given declination scale: $(cat err.txt)"
    share=$(warm_share given.pdf)
    [ "$share" -ge 10 ] || fail "the given scale -14/-2/2 was not kept: $share% warm colours"
    pdf_numbers demo.pdf >numbers.txt
    for label in -6 -8 -9 -10; do
        grep -qx -- "$label" numbers.txt || fail "no isoline labelled $label in demo.pdf"
    done

    # Fixed scales keep the canvas; only the PNG is asked for.
    "$tools/plot-map" --format png --dpi 100 --dec -30/30/5 --inc 50/80/2 --int 40/90/5 \
        --edec 0/10/1 --einc 0/5/0.5 --eint 0/10/1 -o fixed grid_ormeda.dat >/dev/null 2>err.txt ||
        fail "plot-map with fixed scales: $(cat err.txt)"
    [ "$(png_size fixed.png)" = 1182x867 ] || fail "fixed.png is $(png_size fixed.png)"
    [ ! -e fixed.pdf ] || fail "--format png wrote a PDF"

    # .50, -.25, fields of asterisks, CR LF: drawn, the missing values named.
    sh "$source/tests/plots/synthetic-map.sh" 1234.5 >synthetic.dat
    "$tools/plot-map" --dpi 100 synthetic.dat >/dev/null 2>err.txt ||
        fail "plot-map on the synthetic map: $(cat err.txt)"
    check_pictures synthetic 1182x867
    grep -q 'D missing (asterisks) at 1 node' err.txt || fail "missing D not reported: $(cat err.txt)"
    grep -q 'eF missing (asterisks) at 1 node' err.txt || fail "missing eF not reported"

    # File names that awk would take for an assignment or mv for an option; standard
    # input is empty, so a tool that read it instead of the file would find no map.
    cp grid_ormeda.dat 'a=b.dat'
    cp grid_ormeda.dat ./-dash.dat
    for name in 'a=b' -dash; do
        "$tools/plot-map" --format png --dpi 100 -- "$name.dat" </dev/null >out.txt 2>err.txt ||
            fail "plot-map on '$name.dat': $(cat err.txt)"
        [ "$(png_size "./$name.png")" = 1182x867 ] || fail "no picture $name.png"
    done

    head -n 600 grid_ormeda.dat >short.dat
    check_refused "a cut map" "584 records instead of the 1196" \
        "$tools/plot-map" -o refused short.dat
    sed '100s/^\(.\{20\}\)...../\1 x.yz/' grid_ormeda.dat >garbled.dat
    check_refused "a garbled field" "line 100, field 3 is not a number" \
        "$tools/plot-map" -o refused garbled.dat
    sed '12s/.*/no date here/' grid_ormeda.dat >nodate.dat
    check_refused "no time line" "line 12 is not the time line" \
        "$tools/plot-map" -o refused nodate.dat
    check_refused "no map file" "cannot read map file" "$tools/plot-map" -o refused absent.dat
    "$tools/plot-map" --dec 10/0/1 grid_ormeda.dat >/dev/null 2>&1
    [ $? -eq 2 ] || fail "a reversed scale is not a usage error"
    ;;
curve)
    cp "$table" ORMEDA_coeff.inp
    "$ormeda_curve" 45 8 >site.txt 2>err.txt || fail "ormeda-curve: $(cat err.txt)"
    # 19 cm by 23 cm at 100 dots per inch.
    "$tools/plot-curve" --dpi 100 site.txt >/dev/null 2>err.txt ||
        fail "plot-curve on text: $(cat err.txt)"
    check_pictures site 749x906
    "$ormeda_curve" 38 22 --csv --step 10 >athens.csv 2>err.txt || fail "ormeda-curve --csv"
    "$tools/plot-curve" --dpi 100 --inc 40/70 athens.csv >/dev/null 2>err.txt ||
        fail "plot-curve on CSV: $(cat err.txt)"
    check_pictures athens 749x906

    # CR LF and a field of asterisks (missing) are taken.
    awk '{ printf "%s\r\n", $0 }' site.txt |
        sed '20s/^\(.\{8\}\).\{10\}/\1**********/' >crlf.txt
    "$tools/plot-curve" --dpi 100 --format png crlf.txt >/dev/null 2>err.txt ||
        fail "plot-curve on CR LF with asterisks: $(cat err.txt)"
    [ "$(png_size crlf.png)" = 749x906 ] || fail "crlf.png is $(png_size crlf.png)"

    # A file name that awk would take for an assignment, and one that mktemp, cd and mv
    # would take for an option, written into a folder whose name starts with a dash;
    # standard input is empty, so a tool that read it instead would find no curve.
    cp site.txt 'a=b.txt'
    cp athens.csv ./-dash.csv
    mkdir ./-pictures
    "$tools/plot-curve" --format png --dpi 100 'a=b.txt' </dev/null >out.txt 2>err.txt ||
        fail "plot-curve on 'a=b.txt': $(cat err.txt)"
    [ "$(png_size 'a=b.png')" = 749x906 ] || fail "no picture a=b.png"
    "$tools/plot-curve" --format png --dpi 100 -o -pictures/-dash -- -dash.csv </dev/null \
        >out.txt 2>err.txt || fail "plot-curve on '-dash.csv': $(cat err.txt)"
    [ "$(png_size ./-pictures/-dash.png)" = 749x906 ] || fail "no picture -pictures/-dash.png"

    head -n 7 site.txt >one.txt
    check_refused "a single date" "a curve needs at least two" \
        "$tools/plot-curve" -o refused one.txt
    sed '30s/$/ 1.0/' site.txt >extra.txt
    check_refused "an extra field" "line 30 has 8 fields" "$tools/plot-curve" -o refused extra.txt
    check_refused "no curve file" "cannot read curve file" "$tools/plot-curve" -o refused absent.txt
    ;;
dating)
    cp "$table" ORMEDA_coeff.inp
    # D, I and F; I alone on half years; a direction that matches no date (status 5):
    # the canvas keeps its size, 19 cm by 25 cm at 100 dots per inch.
    "$ormeda_date" 47 3 --dec -8 --inc 66 --a95 2.5 --int 55 --sigma-int 2 \
        --density kiln.csv --curve kiln-curve.csv >kiln.txt 2>err.txt || fail "ormeda-date: $(cat err.txt)"
    "$tools/plot-dating" --dpi 100 kiln.csv kiln-curve.csv >out.txt 2>err.txt ||
        fail "plot-dating on D, I and F: $(cat err.txt)"
    check_pictures kiln 749x985
    [ -s err.txt ] && fail "plot-dating spoke on a clean dating: $(cat err.txt)"
    "$ormeda_date" 47 3 --inc 66 --a95 2.5 --from 200 --to 1800 --step 2.5 \
        --density hearth.csv --curve hearth-curve.csv >/dev/null 2>err.txt || fail "ormeda-date, I alone"
    "$tools/plot-dating" --dpi 100 --format png hearth.csv hearth-curve.csv >/dev/null 2>err.txt ||
        fail "plot-dating on I alone: $(cat err.txt)"
    [ "$(png_size hearth.png)" = 749x985 ] || fail "hearth.png is $(png_size hearth.png)"
    [ ! -e hearth.pdf ] || fail "--format png wrote a PDF"
    "$ormeda_date" 47 3 --inc -60 --a95 2.5 --density none.csv --curve none-curve.csv \
        >/dev/null 2>&1
    [ $? -eq 5 ] || fail "an upward direction over Europe is not status 5"
    "$tools/plot-dating" --dpi 100 --format png none.csv none-curve.csv >/dev/null 2>err.txt ||
        fail "plot-dating with no match: $(cat err.txt)"
    [ "$(png_size none.png)" = 749x985 ] || fail "none.png is $(png_size none.png)"

    # Names that look like an option or an awk assignment are file names.
    cp kiln.csv ./-k=1.csv
    cp kiln-curve.csv c=2.csv
    "$tools/plot-dating" --dpi 100 --format png -- -k=1.csv c=2.csv >/dev/null 2>err.txt ||
        fail "plot-dating on -k=1.csv and c=2.csv: $(cat err.txt)"
    [ "$(png_size ./-k=1.png)" = 749x985 ] || fail "-k=1.png was not drawn"

    check_refused "files of two runs" "do not hold the same dates" \
        "$tools/plot-dating" -o refused kiln.csv hearth-curve.csv
    "$ormeda_date" 47 3 --inc 66 --a95 2.5 --curve i-curve.csv >/dev/null 2>&1
    check_refused "other elements" "has densities for D I F but" \
        "$tools/plot-dating" -o refused kiln.csv i-curve.csv
    printf 'name,lat,lon,dec,inc,a95,int,sigma_int\nK1,47,3,,66,2.5,,\nK2,48,4,,65,3,,\n' >two.csv
    "$ormeda_date" --samples two.csv --density batch.csv >/dev/null 2>&1
    check_refused "a batch density file" "the densities of several samples" \
        "$tools/plot-dating" -o refused batch.csv kiln-curve.csv
    "$ormeda_curve" 47 3 --csv --step 1 >site.csv 2>/dev/null
    check_refused "ormeda-curve output as the curve" "no sample line" \
        "$tools/plot-dating" -o refused kiln.csv site.csv
    check_refused "no density file" "cannot read density file" \
        "$tools/plot-dating" -o refused absent.csv kiln-curve.csv
    "$tools/plot-dating" kiln.csv >/dev/null 2>&1
    [ $? -eq 2 ] || fail "one file only is not a usage error"
    ;;
*)
    echo "usage: plots_test.sh map|curve|dating ORMEDA ORMEDA_CURVE SOURCE_DIR [ORMEDA_DATE]" >&2
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "plots $part: all checks passed"
