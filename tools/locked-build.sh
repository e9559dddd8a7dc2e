#!/usr/bin/env bash
# Builds targets of the shared development tree one build at a time (the machine has two
# cores, and several people may build at once). Usage: tools/locked-build.sh <target>...
set -euo pipefail
cd "$(dirname "$0")/.."
exec flock /tmp/talvesco-build.lock bash -c '
    if [ ! -f build-dev/CMakeCache.txt ]; then
        cmake -S . -B build-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEVELOPMENT_BUILD=ON \
            -DWARNINGS_AS_ERRORS=ON >/dev/null
    fi
    args=()
    for target in "$@"; do args+=(--target "$target"); done
    cmake --build build-dev -j 2 "${args[@]}"
' _ "$@"
