#!/usr/bin/env bash
# Type-checks the client's sample and the misuse cases with the TypeScript compiler at the
# pinned version, installed under the build tree from the npm registry when not there yet.
# Usage: typecheck.sh <version> <npm prefix> <client folder> <misuse.ts>
set -euo pipefail
version=$1 prefix=$2 client=$3 misuse=$4
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "node and npm are needed to type-check the client" >&2
    exit 77
fi
tsc=$prefix/node_modules/typescript/bin/tsc
installed=$(node -p "require('$prefix/node_modules/typescript/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$version" ]; then
    npm install --no-save --no-audit --no-fund --prefix "$prefix" "typescript@$version" >&2
fi
common=(--noEmit --strict --target es2022 --module es2022 --moduleResolution bundler
        --lib es2022,dom)
node "$tsc" "${common[@]}" "$client/sample.ts"
# Every line marked @ts-expect-error must fail to type-check; tsc reports the ones that do not.
node "$tsc" "${common[@]}" "$misuse"
echo "typescript $version: sample and misuse cases checked"
