#!/bin/sh
# The README's newcomer path. Its package list is what .ci/run installs. The
# demonstration command, tools/demo.sh, run in a copy of the source tree whose build/
# is the tested build and where cmake only notes its arguments, must map its date in
# run/ and ask the build for every program that the README's command lines run from
# build/; each such path must name a built program.
#   readme_test.sh SOURCE_DIR BUILD_DIR
set -u
source=$1 build=$2

work=$(mktemp -d -t ormeda-demo.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# The packages of an indented apt-get install command and its continuation lines,
# one a line.
packages() { # file
    awk '/^[ \t]+(sudo )?apt-get install/ { on = 1 }
        on { line = $0; cont = sub(/\\$/, "", line); sub(/.*apt-get install/, "", line)
             n = split(line, w, " ")
             for (k = 1; k <= n; k++) if (w[k] ~ /^[a-z0-9][a-z0-9.+-]+$/) print w[k]
             on = cont }' "$1" | sort -u
}
packages "$source/.ci/run" >"$work/ci-packages"
packages "$source/README.md" >"$work/readme-packages"
[ -s "$work/ci-packages" ] || fail "no apt-get install line in .ci/run"
cmp -s "$work/ci-packages" "$work/readme-packages" ||
    fail "the README's packages differ from .ci/run's: $(diff "$work/ci-packages" "$work/readme-packages" | grep '^[<>]' | tr '\n' ' ')"

mkdir -p "$work/tree/tools" "$work/tree/data" "$work/bin"
cp "$source/tools/demo.sh" "$work/tree/tools/"
cp "$source/data/ORMEDA_coeff.inp" "$work/tree/data/"
ln -s "$build" "$work/tree/build"
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
printf '%s\n' "$*" >>"$CMAKE_CALLS"
STUB
chmod +x "$work/bin/cmake"

CMAKE_CALLS=$work/calls PATH=$work/bin:$PATH sh "$work/tree/tools/demo.sh" 1437.3 \
    >"$work/out.txt" 2>&1 || fail "demo.sh failed: $(cat "$work/out.txt")"
grep -q '^Time:  *1437\.3AD' "$work/tree/run/grid_ormeda.dat" 2>/dev/null ||
    fail "run/grid_ormeda.dat holds no map of 1437.3 AD"

targets=$(sed -n 's/.*--build .*--target //p' "$work/calls")
[ -n "$targets" ] || fail "demo.sh asked for no targets: $(cat "$work/calls")"
# Command lines are the README's indented lines; their programs are paths under
# build/, from the source folder or, after 'cd run', from ../build/.
programs=$(grep '^    ' "$source/README.md" |
    grep -oE '(^|[ (])(\.\./)?build/[A-Za-z0-9_./-]+' | sed 's/^[ (]*\(\.\.\/\)*//' | sort -u)
[ -n "$programs" ] || fail "the README runs no program from build/"
for path in $programs; do
    case " $targets " in
    *" ${path##*/} "*) ;;
    *) fail "the README runs $path, which demo.sh does not build (targets: $targets)" ;;
    esac
    [ -x "$build/${path#build/}" ] || fail "the README's $path is not a program of the build"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "readme: the packages of .ci/run; demo.sh builds $targets"
