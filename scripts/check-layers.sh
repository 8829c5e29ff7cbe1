#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, lowest first: base, core, app, windows, programs. A layer may
# include its own and lower layers; tests, benchmarks and fuzzers may include
# anything.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
rank() {
    case "$1" in
        base) echo 0 ;; core) echo 1 ;; app) echo 2 ;; windows) echo 3 ;; programs) echo 4 ;;
        *) echo -1 ;;
    esac
}
status=0
while IFS= read -r -d '' file; do
    own=$(rank "${file%%/*}")
    while IFS=: read -r line target; do
        theirs=$(rank "${target%%/*}")
        if (( theirs > own )); then
            echo "$file:$line: includes \"$target\" from a higher layer (${target%%/*})" >&2
            status=1
        fi
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
                      t = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", t); sub(/"$/, "", t)
                      print FNR ":" t }' "$file")
done < <(find base core app windows programs -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
if (( status == 0 )); then echo "Layers: every include points down."; fi
exit $status
