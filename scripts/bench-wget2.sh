#!/usr/bin/env bash
# The capture pipeline beside wget2 on the same server, in the same run.
#
# bench_site_server (one thread, epoll; bench/site_server.cpp) serves the
# generated site of 20,000 cross-linked pages on 127.0.0.1, started fresh for
# every run. For each case wget2 fetches the whole site (recursive, nothing
# kept, no compression, keep-alive: its fetch-only rate), then the real Mernix
# harvests it through bench_capture (VARNEL_BENCH_SITE). The server's counts
# check that each tool fetched every page, and how often.
#
# Cases, delay_ms:threads (threads = wget2's --max-threads and Mernix's
# SimProcess_Capture and Max_Per_Host):
#   0:20 and 50:100 by default; --long adds 1000:500 (about 40 s a tool);
#   --cases "0:20 1000:500" names them. --rounds 2 measures every case twice,
#   the tools alternately (wget2, Mernix, wget2, Mernix), to show the noise.
#
# Figures, pages per second:
#   whole          from the server's side, for both tools: distinct pages /
#                  the time from the first page served to the last (the
#                  ramp at the start and the tail at the end included; a
#                  program's own start-up, Mernix's designed 2 s splash
#                  wait among it, is not: the notes give launch-based rates)
#   wget2 steady   from the server's side: 18,000 distinct pages / the time
#                  from the 1,000th to the 19,000th distinct page served
#   Varnel steady  bench_capture's steady_pages_s (1,000th to 19,000th row
#                  written: the whole pipeline, not only the fetch)
#   ratios         Varnel steady / wget2 steady, Varnel whole / wget2 whole
#   of bound       with a delay, Varnel's rates against threads x 1000 / delay
#
# Pinning (VARNEL_BENCH_PIN), the same for both tools:
#   split: the server on the last CPU, the tool under test (wget2, or
#     bench_capture with the Mernix it starts) on the others, so the server
#     never takes the tool's cores.
#   none: nothing pinned; every process may use every core.
#   auto (default): split with 4 CPUs or more, none below. On 2 cores split
#     leaves each tool one core while the server needs a fraction of the
#     other: both tools are CPU-bound there (wget2 fetches half as fast
#     pinned), so the figures would measure the pinning more than the tools.
#
# Environment: BUILD_DIR (default build-bench), VARNEL_BENCH_LIMIT_S (a run's
# bound in seconds, default 300), VARNEL_BENCH_OUT (folder for the logs of
# every run; default a new temporary one).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit "${1:-0}"
}

CASES="0:20 50:100"
ROUNDS=1
while [ $# -gt 0 ]; do
    case $1 in
    --long) CASES="$CASES 1000:500" ;;
    --cases) CASES=$2; shift ;;
    --rounds) ROUNDS=$2; shift ;;
    -h | --help) usage 0 ;;
    *) usage 2 >&2 ;;
    esac
    shift
done

BUILD_DIR=${BUILD_DIR:-build-bench}
LIMIT=${VARNEL_BENCH_LIMIT_S:-300}
PAGES=20000
OUT=${VARNEL_BENCH_OUT:-$(mktemp -d -t varnel-bench-wget2.XXXXXX)}
mkdir -p "$OUT"

command -v wget2 >/dev/null || { echo "wget2 is not installed (scripts/install-deps.sh)" >&2; exit 1; }
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNEL_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD_DIR" --target bench_capture bench_site_server -j"$(nproc)"
SERVER_BIN=$BUILD_DIR/bench/bench_site_server
CAPTURE_BIN=$BUILD_DIR/bench/bench_capture

SERVER_PIN=()
TOOL_PIN=()
CPUS=$(nproc)
PIN=${VARNEL_BENCH_PIN:-auto}
if [ "$PIN" = auto ]; then
    if [ "$CPUS" -ge 4 ]; then PIN="split"; else PIN="none"; fi
fi
case $PIN in
split)
    if [ "$CPUS" -ge 2 ]; then
        SERVER_PIN=(taskset -c "$((CPUS - 1))")
        TOOL_PIN=(taskset -c "0-$((CPUS - 2))")
    fi
    ;;
none) ;;
*) echo "VARNEL_BENCH_PIN is auto, split or none" >&2; exit 2 ;;
esac

SERVER_PID=""
PORT=""
stop_server_now() {
    if [ -n "$SERVER_PID" ]; then
        kill -TERM "$SERVER_PID" 2>/dev/null || true
        wait "$SERVER_PID" 2>/dev/null || true
        SERVER_PID=""
    fi
}
trap stop_server_now EXIT

# start_server <delay_ms> <stats file>: a fresh server; sets PORT and SERVER_PID.
# Its counts land in the stats file when it is stopped.
start_server() {
    local portFile="$OUT/port"
    rm -f "$portFile"
    "${SERVER_PIN[@]}" "$SERVER_BIN" --pages "$PAGES" --delay-ms "$1" --port-file "$portFile" \
        >"$2" 2>>"$OUT/server.log" &
    SERVER_PID=$!
    for _ in $(seq 100); do
        [ -s "$portFile" ] && break
        sleep 0.1
    done
    [ -s "$portFile" ] || { echo "bench_site_server did not start (see $OUT/server.log)" >&2; exit 1; }
    PORT=$(cat "$portFile")
}

# stat <stats file> <name>: one of the server's counts.
stat() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }
# calc <awk expression>: floating-point arithmetic.
calc() { awk "BEGIN { printf \"%.${2:-0}f\", ($1) }"; }
now() { date +%s.%N; }
# field <json file> <name>: one of bench_capture's counters, "" when absent.
field() { jq -r ".benchmarks[0].$2 // empty" "$1" 2>/dev/null || true; }
# rounded <decimals>: the number read rounded, nothing for nothing.
rounded() { awk -v d="$1" 'NF { printf "%.*f", d, $1 }'; }

# served_note <stats file>: what the server served, in words.
served_note() {
    echo "$(stat "$1" distinct_pages) distinct pages in $(stat "$1" page_hits) page requests" \
        "($(stat "$1" other_requests) others) over $(stat "$1" connections) connections" \
        "(at most $(stat "$1" max_open_connections) open)"
}

# crawl_rate <stats file>: distinct pages / (last page served - first), "" when unknown.
crawl_rate() {
    local first last distinct
    first=$(stat "$1" first_page_s)
    last=$(stat "$1" all_pages_s)
    distinct=$(stat "$1" distinct_pages)
    if [ -z "$first" ] || [ -z "$last" ] || [ "${last%.*}" = "-1" ]; then return; fi
    calc "$distinct / ($last - $first)"
}

declare -A FIG # figures by "<case>/<round>/<name>"
NOTES=()

# run_wget2 <delay_ms> <threads> <key>
run_wget2() {
    local delay=$1 threads=$2 key=$3 name=${3//\//_}
    local stats="$OUT/$name.wget2.server" dir t0 t1 rc=0
    dir=$(mktemp -d -p "$OUT")
    start_server "$delay" "$stats"
    t0=$(now)
    # --delete-after keeps no file; identity: no compression asked for.
    (cd "$dir" && "${TOOL_PIN[@]}" /usr/bin/time -f "%U %S %M" -o "$OUT/$name.wget2.time" \
        timeout "$LIMIT" wget2 --no-config --recursive --level=inf --no-parent \
        --max-threads="$threads" --delete-after --no-robots --compression=identity \
        --http-keep-alive -q "http://127.0.0.1:$PORT/p0.html") >"$OUT/$name.wget2.log" 2>&1 || rc=$?
    t1=$(now)
    stop_server_now
    local distinct wall
    distinct=$(stat "$stats" distinct_pages)
    distinct=${distinct:-0}
    wall=$(calc "$t1 - $t0" 3)
    FIG[$key/w_whole]=$(crawl_rate "$stats")
    FIG[$key/w_steady]=$(stat "$stats" steady_distinct_pages_s | rounded 0)
    local cpu rss
    read -r cpu rss < <(awk '{ printf "%.2f %.0f\n", $1 + $2, $3 / 1024 }' "$OUT/$name.wget2.time" 2>/dev/null || echo "? ?")
    NOTES+=("$key wget2: exit $rc, ${wall} s ($(calc "$distinct / $wall") pages/s from its start), $(served_note "$stats"); wget2 CPU ${cpu} s, max RSS ${rss} MB; server CPU $(stat "$stats" cpu_s) s")
    local left
    left=$(find "$dir" -mindepth 1 | head -3 | tr '\n' ' ')
    if [ "$distinct" -ne "$PAGES" ] || [ -n "$left" ]; then
        NOTES+=("$key wget2: WARNING: $distinct of $PAGES pages fetched; files left: ${left:-none}")
        FIG[$key/w_whole]="${FIG[$key/w_whole]}!"
    fi
    rm -rf "$dir"
}

# run_varnel <delay_ms> <threads> <key>
run_varnel() {
    local delay=$1 threads=$2 key=$3 name=${3//\//_}
    local stats="$OUT/$name.varnel.server" json="$OUT/$name.varnel.json" rc=0
    start_server "$delay" "$stats"
    QT_QPA_PLATFORM=offscreen VARNEL_NONINTERACTIVE=1 VARNEL_BENCH_SITE="http://127.0.0.1:$PORT" \
        VARNEL_BENCH_LIMIT_S="$LIMIT" "${TOOL_PIN[@]}" "$CAPTURE_BIN" \
        --benchmark_filter="^BM_CaptureSite/sim:$threads/delay_ms:$delay/" \
        --benchmark_out="$json" --benchmark_out_format=json >"$OUT/$name.varnel.log" 2>&1 || rc=$?
    stop_server_now
    FIG[$key/v_steady]=$(field "$json" steady_pages_s | rounded 0)
    FIG[$key/v_whole]=$(crawl_rate "$stats")
    NOTES+=("$key Varnel: $(field "$json" launch_to_all_pages_s | rounded 0) pages/s from its launch")
    FIG[$key/v_rss]="$(field "$json" rss_1k_MB | rounded 0)>$(field "$json" rss_20k_MB | rounded 0)"
    if [ "${FIG[$key/v_rss]}" = ">" ]; then FIG[$key/v_rss]="-"; fi
    local served
    served=$(served_note "$stats")
    local error
    error=$(field "$json" error_message)
    if [ "$rc" -ne 0 ] || [ -n "$error" ] || [ -z "${FIG[$key/v_steady]}" ]; then
        NOTES+=("$key Varnel: FAILED (exit $rc): ${error:-no figures}; $served; log: $OUT/$name.varnel.log")
        FIG[$key/v_steady]="${FIG[$key/v_steady]:-?}!"
        return
    fi
    NOTES+=("$key Varnel: exit $rc, rows $(field "$json" rows), $served; Mernix CPU $(field "$json" cpu_ms_page | rounded 3) ms/page, closing message after $(field "$json" finished_after_s | rounded 1) s; server CPU $(stat "$stats" cpu_s) s")
}

echo "logs in $OUT; pinning: $PIN (server: ${SERVER_PIN[*]:-any CPU}, tools: ${TOOL_PIN[*]:-any CPU})"
for ((round = 1; round <= ROUNDS; ++round)); do
    for c in $CASES; do
        delay=${c%%:*}
        threads=${c##*:}
        key="$c/$round"
        echo "[$key] load average $(cut -d' ' -f1-3 /proc/loadavg): wget2..."
        run_wget2 "$delay" "$threads" "$key"
        echo "[$key] load average $(cut -d' ' -f1-3 /proc/loadavg): Mernix..."
        run_varnel "$delay" "$threads" "$key"
    done
done

# ratio <a> <b>: a / b with two decimals, "-" when either is missing
# (a figure marked "!" still counts).
ratio() {
    local a=${1%!} b=${2%!}
    if [[ $a =~ ^[0-9.]+$ && $b =~ ^[0-9.]+$ ]] && [ "$(calc "$b > 0")" = 1 ]; then
        calc "$a / $b" 2
    else
        echo "-"
    fi
}
# percent <a> <b>: a as a share of b, "-" when a is missing.
percent() {
    local r
    r=$(ratio "$1" "$2")
    if [ "$r" = - ]; then echo -; else calc "${1%!} * 100 / $2" 1 | sed 's/$/%/'; fi
}

echo
for note in "${NOTES[@]}"; do echo "  $note"; done
echo
echo "pages/s over $PAGES pages; ratios Varnel/wget2; '!' marks a failed run or one that did not fetch every page"
fmt="%-10s %5s %11s %12s %13s %12s %12s %12s %18s %14s\n"
# shellcheck disable=SC2059
printf "$fmt" case round "wget2 whole" "wget2 steady" "Varnel steady" "Varnel whole" "ratio steady" "ratio whole" "Varnel of bound" "Varnel RSS MB"
for ((round = 1; round <= ROUNDS; ++round)); do
    for c in $CASES; do
        delay=${c%%:*}
        threads=${c##*:}
        k="$c/$round"
        bound="-"
        if [ "$delay" -gt 0 ]; then
            b=$((threads * 1000 / delay))
            bound="$(percent "${FIG[$k/v_steady]}" "$b")/$(percent "${FIG[$k/v_whole]}" "$b") of $b"
        fi
        # shellcheck disable=SC2059
        printf "$fmt" "${delay}ms/$threads" "$round" "${FIG[$k/w_whole]}" "${FIG[$k/w_steady]}" \
            "${FIG[$k/v_steady]}" "${FIG[$k/v_whole]:--}" \
            "$(ratio "${FIG[$k/v_steady]}" "${FIG[$k/w_steady]}")" \
            "$(ratio "${FIG[$k/v_whole]}" "${FIG[$k/w_whole]}")" "$bound" "${FIG[$k/v_rss]}"
    done
done
