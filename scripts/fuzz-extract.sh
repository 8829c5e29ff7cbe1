#!/usr/bin/env bash
# Builds the page extractor's libFuzzer target with clang (address and
# undefined-behaviour sanitizers) and runs it for a bounded time:
# FUZZ_SECONDS (default 120). Not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${FUZZ_DIR:-build-fuzz}
SECONDS_TO_RUN=${FUZZ_SECONDS:-120}
mkdir -p "$OUT/corpus"
SOURCES=(core/extract/PageExtractor.cpp core/extract/CaseFoldedList.cpp core/extract/FalseEmails.cpp core/extract/HiddenEmailForms.cpp
         core/extract/HiddenEmailSpans.cpp core/extract/HiddenEmails.cpp
         base/StrUtil.cpp base/UrlText.cpp
         base/Language.cpp base/ConfigFile.cpp base/IniFile.cpp base/AppPaths.cpp base/UserPrompt.cpp)
clang++ -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I. fuzz/fuzz_extract.cpp "${SOURCES[@]}" \
    $(pkg-config --cflags --libs Qt6Core) -o "$OUT/fuzz_extract"
# Seeds: the real page of the tests and a few hostile snippets.
cp tests/core/extract/data/*.html tests/core/extract/data/emails/*.html "$OUT/corpus/" 2>/dev/null || true
printf '<a href="http://example.com/go?u=http://example.org/x#y">' >"$OUT/corpus/seed-link"
printf 'Phone: (11) 5555-1234 joe@example.com <title>T</title><meta name="description" content="D">' \
    >"$OUT/corpus/seed-mixed"
"$OUT/fuzz_extract" "$OUT/corpus" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$OUT/"
