#!/bin/sh
# The strategy player's table of games, played in parallel on a built tree: one line
# per game, then a summary per size, difficulty and player.
#   scripts/balance.sh [BUILD_DIR]
# BALANCE_SEEDS (e.g. "1-20" or "3 7 9"), BALANCE_SIZES, BALANCE_DIFFICULTIES,
# BALANCE_PLAYERS ("active passive"), BALANCE_DAYS (the last day played), BALANCE_JOBS.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
binary=$build/tests/test_e2e
[ -x "$binary" ] || { echo "balance: $binary is missing; build it first" >&2; exit 2; }
seeds=${BALANCE_SEEDS:-1-20}
sizes=${BALANCE_SIZES:-1 2}
difficulties=${BALANCE_DIFFICULTIES:-1 2 3 4}
players=${BALANCE_PLAYERS:-active passive}
days=${BALANCE_DAYS:-800}
jobs=${BALANCE_JOBS:-6}

expand() { # "1-3 7" -> 1 2 3 7
    for part in $(echo "$1" | tr ',' ' '); do
        case $part in
        *-*) seq "${part%-*}" "${part#*-}" ;;
        *) echo "$part" ;;
        esac
    done
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for size in $sizes; do
    for difficulty in $difficulties; do
        for seed in $(expand "$seeds"); do
            for player in $players; do echo "$size $difficulty $seed $player"; done
        done
    done
done | BALANCE_BUILD=$build BALANCE_DATA=$build/data BALANCE_LAST_DAY=$days xargs -P "$jobs" -L 1 sh -c '
    line=$(cd "$BALANCE_BUILD" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VAELGRIM_DATA_DIR="$BALANCE_DATA" \
        VAELGRIM_BALANCE_SIZES=$1 VAELGRIM_BALANCE_DIFFICULTIES=$2 VAELGRIM_BALANCE_SEEDS=$3 VAELGRIM_BALANCE_PLAYERS=$4 \
        VAELGRIM_BALANCE_DAYS=$BALANCE_LAST_DAY ./tests/test_e2e --gtest_filter="StrategyPlayer*" 2>/dev/null |
        grep "^game " | tail -n 1)
    [ -n "$line" ] || line="game size=$1 difficulty=$2 seed=$3 player=$4 outcome=none day=0"
    echo "$line"' balance | tee "$out"

# The summary: games, wins, losses and unfinished games; the median day of the wins
# (active) or of the losses (passive).
sed 's/[a-z]*=//g' "$out" | sort -k2,2n -k3,3n -k5,5 -k7,7n | awk '
    function flush() {
        if (key == "") return
        m = n ? (n % 2 ? d[(n + 1) / 2] : int((d[n / 2] + d[n / 2 + 1]) / 2)) : "-"
        printf "%-4s %-10s %-7s %5d %8d %7d %5d %7s\n", size, difficulty, player, games, wins, losses, none, m
    }
    BEGIN { printf "%-4s %-10s %-7s %5s %8s %7s %5s %7s\n", "size", "difficulty", "player", "games", "victory", "defeat", "none", "median" }
    {
        k = $2 " " $3 " " $5
        if (k != key) { flush(); key = k; size = $2; difficulty = $3; player = $5; games = wins = losses = none = n = 0 }
        games++
        if ($6 == "victory") wins++; else if ($6 == "defeat") losses++; else none++
        if ((player == "active" && $6 == "victory") || (player == "passive" && $6 == "defeat")) d[++n] = $7
    }
    END { flush() }'
