#!/usr/bin/env bash
# Builds Tavrelo for Windows and runs its test suites as Windows programs under Wine, in a
# fresh Wine prefix: the core (with Windows' own faults: read-only and held-open files, Greek
# letters and spaces in paths, a second drive letter), the reference systems through PROJ against
# the formulas with the map check, tavrelo-cli run as a process, and the screens on Qt's
# offscreen platform. Tests that need POSIX permissions, process limits or
# fork() say so and are skipped.
#   scripts/windows/test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/windows/common.sh

build_windows core_tests geodesy_tests cli_tests screen_tests tavrelo tavrelo-cli
deploy_dlls "$BUILD_DIR"
deploy_dlls "$BUILD_DIR/tests"

fresh_wine_prefix "$PWD/$BUILD_DIR/wine-tests"
# A second drive, T:, on a folder of its own.
rm -rf "$BUILD_DIR/drive-t" && mkdir -p "$BUILD_DIR/drive-t"
ln -sfn "$PWD/$BUILD_DIR/drive-t" "$WINEPREFIX/dosdevices/t:"
export TAVRELO_TEST_DRIVE=T:

status=0
for suite in core_tests geodesy_tests cli_tests screen_tests; do
    echo "== $suite (Windows, under Wine)"
    start=$(date +%s)
    log="$BUILD_DIR/tests/$suite.log"
    if QT_QPA_PLATFORM=offscreen timeout 1200 wine "$BUILD_DIR/tests/$suite.exe" \
            --gtest_brief=1 --gtest_output="xml:$BUILD_DIR/tests/$suite.xml" >"$log" 2>&1; then
        result=passed; suite_status=0
    else
        result="FAILED (exit $?)"; suite_status=1
    fi
    grep -E '^\[  (PASSED|FAILED|SKIPPED) |^\[  FAILED  \]|tests ran' "$log" | tail -15 || true
    failed=$(sed -n 's/^\[  FAILED  \] \([^ ]*\.[^ ]*\) (.*/\1/p' "$log" | sort -u | paste -sd: -)
    # Only a suite that ran to its end is tried again: one that stopped has tests that never ran.
    if [ -n "$failed" ] && grep -q '^\[==========\] .* ran' "$log"; then
        # What each failure said, Wine's own chatter left out.
        grep -v -E '^[0-9a-f]{4}:(fixme|err|warn):' "$log" | grep -E -B2 -A12 'Failure|exception|Failed' | head -80 || true
        # Wine has failed a test here once that passed on every run before and after, and that
        # no run could make fail again: the failed tests run once more, alone, and the suite
        # passes only if they pass then. The first failure stays above for whoever reads the log.
        echo "== $suite: running $failed once more"
        if QT_QPA_PLATFORM=offscreen timeout 600 wine "$BUILD_DIR/tests/$suite.exe" --gtest_brief=1 \
                --gtest_filter="$failed" >"$log.again" 2>&1; then
            grep -E '^\[  (PASSED|FAILED) ' "$log.again" || true
            result="passed on a second run of $failed (the first failure is shown above)"
            suite_status=0
        else
            grep -v -E '^[0-9a-f]{4}:(fixme|err|warn):' "$log.again" | tail -40 || true
        fi
    fi
    [ "$suite_status" -eq 0 ] || status=1
    echo "== $suite: $result in $(( $(date +%s) - start )) s"
done
timeout 60 wineserver -k || true
exit $status
