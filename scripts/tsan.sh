#!/usr/bin/env bash
# Builds the tests of the threaded parts (the computer player, the network, spell
# casting, the game session) with ThreadSanitizer and runs them. Any report fails
# the test that caused it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build/tsan"
# By folder, so that new tests there join without an edit here.
suites=(tests/game/ai tests/game/spells tests/platform/net tests/game/session)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRN_TSAN=ON \
    -DVRN_TESTS=ON -DVRN_BENCH=OFF >/dev/null
targets=()
dirs=()
for suite in "${suites[@]}"; do
    [ -d "$build/$suite" ] || continue
    targets+=("$suite/all")
    dirs+=("$build/$suite")
done
cmake --build "$build" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for dir in "${dirs[@]}"; do
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
done
