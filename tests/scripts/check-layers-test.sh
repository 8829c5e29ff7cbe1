#!/usr/bin/env bash
# The include check on small trees: a downward include passes, and each kind
# of upward include (between layers, between core areas, between window
# folders) fails and names the file and line.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() { # plant <file> <include>
    mkdir -p "$tree/$(dirname "$1")"
    printf '#pragma once\n#include "%s"\n' "$2" >"$tree/$1"
}
reset() {
    rm -rf "${tree:?}"/*
    mkdir -p "$tree"/{base,core/store,core/run,app,windows/common,windows/main,programs}
    plant core/run/Run.h core/store/Table.h
    plant core/store/Table.h base/Error.h
    plant windows/main/Main.h windows/common/Common.h
    plant windows/common/Common.h app/Facade.h
}

reset
"$check" "$tree" >/dev/null || { echo "a tree whose includes point down was refused"; exit 1; }

cases=(
    "core/store/Table.h|core/run/Run.h|from a higher folder (core/run)"
    "base/Error.h|core/store/Table.h|from a higher layer (core)"
    "windows/common/Common.h|windows/main/Main.h|from a higher folder (windows/main)"
    "app/Facade.h|windows/common/Common.h|from a higher layer (windows)"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file target expected <<<"$c"
    reset
    plant "$file" "$target"
    if out=$("$check" "$tree" 2>&1); then
        echo "$file including $target was not refused"
        exit 1
    fi
    if [[ $out != *"$file:2: includes \"$target\" $expected"* ]]; then
        echo "unexpected report for $file including $target: $out"
        exit 1
    fi
done
# A folder the check does not rank is refused rather than let through.
reset
plant core/other/Other.h base/Error.h
if out=$("$check" "$tree" 2>&1) || [[ $out != *'folder "core/other" is not ranked'* ]]; then
    echo "an unranked folder was not reported: $out"
    exit 1
fi
echo "check-layers: every case as expected"
