#!/bin/sh
# The installation, by its commands: `cmake --install` of the tested build into a
# fresh prefix.
#   files: the programs, the picture scripts, the demonstration table and the four
#          manual pages are installed, each page naming the table's installed folder;
#          and the project configures with -DORMEDA_TESTS=OFF -DORMEDA_BENCH=OFF
#          without looking for GoogleTest or Google Benchmark.
#   pages: each installed page renders without a groff warning, shows no
#          placeholder, and shows every file name whole (never hyphenated) at widths
#          from 60 to 100 columns. Skips (status 77) without groff.
#   install_test.sh files|pages SOURCE_DIR BUILD_DIR CMAKE GENERATOR
set -u
part=$1 source=$2 build=$3 cmake=$4 generator=$5
pages="ormeda.1 ormeda-curve.1 plot-map.1 plot-curve.1"

if [ "$part" = pages ] && ! command -v groff >/dev/null 2>&1; then
    echo "SKIPPED: groff is not installed (Debian package: groff-base)"
    exit 77
fi

work=$(mktemp -d -t ormeda-install.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# cmake --install writes its list of installed files into the build folder; the
# list of an earlier installation is put back.
manifest=$build/install_manifest.txt
if [ -f "$manifest" ]; then
    cp -p "$manifest" "$work/manifest" || exit 1
    trap 'cp -p "$work/manifest" "$manifest"; rm -rf "$work"' EXIT
else
    trap 'rm -f "$manifest"; rm -rf "$work"' EXIT
fi
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.txt" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.txt")"
man1=$prefix/share/man/man1
datadir=$prefix/share/ormeda

case $part in
files)
    for program in ormeda ormeda-curve plot-map plot-curve; do
        [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
    done
    for file in ORMEDA_coeff.inp README.md; do
        [ -s "$datadir/$file" ] || fail "share/ormeda/$file is not installed"
    done
    for page in $pages; do
        [ -s "$man1/$page" ] || fail "share/man/man1/$page is not installed"
        if grep -q '^\.ds datadir' "$man1/$page" &&
            ! grep -qx "\\.ds datadir $datadir" "$man1/$page"; then
            fail "$page does not name $datadir: $(grep '^\.ds datadir' "$man1/$page")"
        fi
    done
    grep -q '\\\*\[datadir\]/ORMEDA_coeff.inp' "$man1/ormeda.1" ||
        fail "ormeda.1 does not name the installed table"

    # Neither test nor benchmark package may be looked for: a REQUIRED package that
    # is disabled stops the configuration.
    "$cmake" -S "$source" -B "$work/programs-only" -G "$generator" -DORMEDA_TESTS=OFF \
        -DORMEDA_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.txt" 2>&1 ||
        fail "configuring with -DORMEDA_TESTS=OFF: $(grep -A3 'Error' "$work/configure.txt")"
    ;;
pages)
    for page in $pages; do
        groff -man -Tutf8 -ww "$man1/$page" 2>"$work/warnings.txt" >/dev/null
        [ -s "$work/warnings.txt" ] && fail "$page: $(cat "$work/warnings.txt")"
        for width in 60 65 70 75 80 85 90 95 100; do
            groff -man -Tutf8 -rLL="${width}n" -P-cbou "$man1/$page" >"$work/page.txt" 2>/dev/null
            if grep -qE '<prefix>|\\\*|@[A-Z_]+@' "$work/page.txt"; then
                fail "$page at $width columns shows a placeholder: $(grep -E '<prefix>|\\\*|@[A-Z_]+@' "$work/page.txt")"
            fi
            for name in ORMEDA_coeff.inp grid_ormeda.dat paris.txt athens.csv; do
                want=$(grep -o "$name" "$man1/$page" | wc -l)
                got=$(grep -o "$name" "$work/page.txt" | wc -l)
                [ "$got" -eq "$want" ] ||
                    fail "$page at $width columns shows $name whole $got times, not $want"
            done
        done
    done
    groff -man -Tutf8 -rLL=200n -P-cbou "$man1/ormeda.1" >"$work/page.txt" 2>/dev/null
    grep -qF "$datadir/ORMEDA_coeff.inp" "$work/page.txt" ||
        fail "ormeda.1 does not show $datadir/ORMEDA_coeff.inp"
    ;;
*)
    echo "usage: install_test.sh files|pages SOURCE_DIR BUILD_DIR CMAKE GENERATOR" >&2
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "install $part: all checks passed"
