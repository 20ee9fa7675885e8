#!/bin/sh
# The test command's closing summary: tools/test.sh and tools/fuzz.sh, copied into a
# stand-in project whose tests pass, skip like the picture tests (status 77 and a
# "SKIPPED:" line) or like a GoogleTest case, and fail on request, with a clang that
# is not there. The summary must count each stage's tests, give each skip's reason,
# name the skipped fuzzing stage, and a failing stage must end the run with ctest's
# status, naming the failed test.
#   test_summary_test.sh SOURCE_DIR
set -u
source=$1

for tool in cmake ctest ninja; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not on the PATH"
        exit 77
    fi
done

work=$(mktemp -d -t ormeda-test-summary.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

project=$work/project
mkdir -p "$project/tools"
cp "$source/tools/test.sh" "$source/tools/fuzz.sh" "$project/tools/"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(stand_in NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "exit 0")
add_test(NAME also_passes COMMAND sh -c "exit 0")
add_test(NAME fails_on_request COMMAND sh -c "test -z \"$STAND_IN_FAIL\"")
foreach(part map curve)
    add_test(NAME plots.${part} COMMAND sh -c "echo 'SKIPPED: gmt is not installed'; exit 77")
    set_tests_properties(plots.${part} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
add_test(NAME Run.MapOnFullDevice COMMAND sh -c
    "printf '%s\\n' '[ RUN      ] Run.MapOnFullDevice' 'run_test.cpp:331: Skipped' 'no full device on this system' '[  SKIPPED ] Run.MapOnFullDevice (0 ms)'")
set_tests_properties(Run.MapOnFullDevice PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
CMAKE

ORMEDA_FUZZ_CXX=$work/no-clang++ sh "$project/tools/test.sh" >"$work/passing.txt" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "a passing run ended with status $status: $(tail -n 20 "$work/passing.txt")"
# Each expected line must be in the summary, in this order.
check_summary() { # what output expected-lines
    what=$1
    sed -n '/^==== tools\/test.sh summary ====$/,$p' "$2" >"$work/summary.txt"
    printf '%s\n' "$3" >"$work/expected.txt"
    if ! awk 'NR == FNR { want[++n] = $0; next }
        k < n && $0 == want[k + 1] { k++ }
        END { exit k == n ? 0 : 1 }' "$work/expected.txt" "$work/summary.txt"; then
        fail "$what: the summary lacks, in this order:
$3
It is:
$(cat "$work/summary.txt")"
    fi
}

check_summary "a passing run" "$work/passing.txt" \
"build:          6 tests run: 3 passed, 3 skipped, 0 failed
  skipped plots.map, plots.curve: gmt is not installed
  skipped Run.MapOnFullDevice: no full device on this system
build-sanitize: 6 tests run: 3 passed, 3 skipped, 0 failed
fuzzing:        skipped: $work/no-clang++ not found (Debian packages: clang libclang-rt-14-dev)
result:         every stage passed"

# A failing test ends the run after the first stage, with ctest's own status.
STAND_IN_FAIL=1 ctest --test-dir "$project/build" >/dev/null 2>&1
ctest_status=$?
STAND_IN_FAIL=1 ORMEDA_FUZZ_CXX=$work/no-clang++ sh "$project/tools/test.sh" \
    >"$work/failing.txt" 2>&1
status=$?
[ "$ctest_status" -ne 0 ] && [ "$status" -eq "$ctest_status" ] ||
    fail "a failing test: status $status, ctest's is $ctest_status"
check_summary "a failing run" "$work/failing.txt" \
"build:          6 tests run: 2 passed, 3 skipped, 1 failed
  FAILED fails_on_request
build-sanitize: not reached
fuzzing:        not reached
result:         FAILED (status $ctest_status)"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "test summary: counts, skip reasons and the failing stage's status as expected"
