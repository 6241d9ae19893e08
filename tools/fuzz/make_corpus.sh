#!/usr/bin/env bash
# Rewrites the committed seed corpus (tests/persistence/corpus/nrbf and records) from our own
# writer: run it when the record layouts change, then look at the diff before committing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake -S tools/fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j"${JOBS:-2}" --target make_corpus >/dev/null
build/fuzz/make_corpus tests/persistence/corpus
ls tests/persistence/corpus/*
