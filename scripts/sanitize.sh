#!/usr/bin/env bash
# The whole test suite (SQLite and PostgreSQL, as scripts/test.sh runs it) on a
# build with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/. Any
# memory error or undefined behaviour, in the tests or in a gravo-cli they start,
# ends that process and fails its test. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
# Read by CMake when it configures build-asan/ for the first time.
export CXXFLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
export LDFLAGS="-fsanitize=address,undefined"
export GRAVO_BUILD_DIR=build-asan BUILD_TYPE=Debug GRAVO_BUILD_TARGETS="gravo_tests gravo-cli"
# Leaks are not checked: Qt, fontconfig and the database drivers keep caches
# until exit by design.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec bash scripts/test.sh "$@"
