#!/bin/sh
# Builds the project and runs every test in three stages: the normal build and its
# tests, the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then bounded fuzzing runs (tools/fuzz.sh). Ends with a summary: per stage the tests
# run, passed, failed and skipped (with the reason), and the executions per fuzz
# target. A failing stage ends the run, after the summary, with that stage's status.
set -eu
cd "$(dirname "$0")/.."
jobs=${ORMEDA_JOBS:-2}

notes=$(mktemp -d)
trap 'rm -rf "$notes"' EXIT
trap 'exit 1' HUP INT TERM

# The counts of one ctest run, from its JUnit report: a line of counts, then one line
# per reason for skipping with the tests it skipped, then one line per failed test.
# A skipped shell test says "SKIPPED: reason"; a skipped GoogleTest case puts its
# reason on the line after "FILE:LINE: Skipped".
test_counts() { # report
    awk '
    function unxml(s) {
        gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
        gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
        return s
    }
    function attr(line, key,    v) {
        v = line
        if (!sub(".*[ \t]" key "=\"", "", v)) return ""
        sub(/".*/, "", v)
        return unxml(v)
    }
    function close_case() {
        if (name == "") return
        if (status == "run") passed++
        else if (status == "notrun" && skip) {
            skipped++
            if (reason == "") reason = "no reason given"
            if (!(reason in names)) order[++reasons] = reason
            names[reason] = names[reason] (names[reason] == "" ? "" : ", ") name
        } else failed[++failures] = name (status == "fail" ? "" : " (not run)")
        name = ""
    }
    /<testcase / {
        close_case()
        name = attr($0, "name"); status = attr($0, "status")
        skip = 0; reason = ""; out = 0; after_skip = 0
        total++
        next
    }
    /<skipped message="SKIP_/ { skip = 1 }
    /<system-out>/ { out = 1; sub(/.*<system-out>/, "") }
    out {
        line = $0
        if (line ~ /<\/system-out>/) { out = 0; sub(/<\/system-out>.*/, "", line) }
        line = unxml(line)
        if (reason == "" && line ~ /^SKIPPED: /) { reason = line; sub(/^SKIPPED: /, "", reason) }
        else if (reason == "" && after_skip) reason = line
        after_skip = (line ~ /:[0-9]+: Skipped$/)
    }
    /<\/testcase>/ { close_case() }
    END {
        close_case()
        printf "%d tests run: %d passed, %d skipped, %d failed\n", total, passed, skipped, failures
        for (k = 1; k <= reasons; k++) printf "  skipped %s: %s\n", names[order[k]], order[k]
        for (k = 1; k <= failures; k++) printf "  FAILED %s\n", failed[k]
    }' "$1"
}

# The closing summary; a stage that did not finish is named with its status.
summary() { # exit-status
    echo
    echo "==== tools/test.sh summary ===="
    for stage in build build-sanitize; do
        if [ -s "$notes/$stage.xml" ]; then
            printf '%-15s %s\n' "$stage:" "$(test_counts "$notes/$stage.xml" | head -n 1)"
            test_counts "$notes/$stage.xml" | tail -n +2
        elif [ -s "$notes/$stage.failed" ]; then
            printf '%-15s %s\n' "$stage:" "$(cat "$notes/$stage.failed")"
        else
            printf '%-15s %s\n' "$stage:" "not reached"
        fi
    done
    if [ -s "$notes/fuzz.log" ]; then
        skipped=$(sed -n 's/^fuzz\.sh: skipped: //p' "$notes/fuzz.log")
        if [ -n "$skipped" ]; then
            printf '%-15s %s\n' "fuzzing:" "skipped: $skipped"
        else
            sed -n 's/^fuzz\.sh: \(fuzz_[a-z_]*\): \(.* executions in .*\)/\1 \2/p' \
                "$notes/fuzz.log" | while read -r target counts; do
                printf '%-15s %s\n' "fuzzing:" "$target: $counts"
            done
            if [ -s "$notes/fuzz.status" ]; then
                printf '%-15s %s\n' "fuzzing:" "FAILED (status $(cat "$notes/fuzz.status"))"
            elif grep -q '^fuzz\.sh: no findings' "$notes/fuzz.log"; then
                printf '%-15s %s\n' "fuzzing:" "no findings"
            fi
        fi
    else
        printf '%-15s %s\n' "fuzzing:" "not reached"
    fi
    if [ "$1" -eq 0 ]; then
        echo "result:         every stage passed"
    else
        echo "result:         FAILED (status $1)"
    fi
}

# finish STATUS [WHAT]: a failing step ends the run here, after the summary.
finish() {
    status=$1
    if [ "$status" -ne 0 ] && [ $# -ge 3 ]; then
        echo "$3 failed (status $status)" >"$notes/$2.failed"
    fi
    summary "$status"
    exit "$status"
}

# One build stage: configure, build, run every test with a JUnit report, with the
# given environment for the tests.
stage() { # build-dir test-environment configure-options...
    dir=$1 test_env=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja "$@" || finish $? "$dir" "configuring"
    cmake --build "$dir" -j "$jobs" || finish $? "$dir" "building"
    # shellcheck disable=SC2086 # one word per variable
    env $test_env ctest --test-dir "$dir" -j "$jobs" --output-on-failure \
        --output-junit "$notes/$dir.xml" || finish $? "$dir" "ctest"
}

# The tests are asked for explicitly: the install step may have turned them off in build/.
stage build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORMEDA_TESTS=ON -DORMEDA_BENCH=ON
stage build-sanitize \
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" \
    -DCMAKE_BUILD_TYPE=Debug -DORMEDA_TESTS=ON -DORMEDA_SANITIZE=ON

# Bounded fuzzing runs of the libFuzzer targets (clang), when clang is present; the
# output is shown as it comes and kept for the summary.
if [ -x tools/fuzz.sh ]; then
    { tools/fuzz.sh 2>&1 || echo $? >"$notes/fuzz.status"; } | tee "$notes/fuzz.log"
    if [ -s "$notes/fuzz.status" ]; then
        finish "$(cat "$notes/fuzz.status")"
    fi
fi
finish 0
