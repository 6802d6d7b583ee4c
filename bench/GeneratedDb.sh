# Sourced by the benchmark scripts. generated_db N SEED [dups] prints the path
# of the generated database folder of N cards (with planted duplicates for
# "dups"), made once by gendb into bench/cache/. The name carries the
# generator's version, so that a folder made by an earlier generator is never
# measured as if it were the current one. Needs ROOT and BUILD set.
GENDB_VERSION=2

generated_db() {
    local n=$1 seed=$2 kind=${3:-}
    local db="$ROOT/bench/cache/db${kind}-n$n-s$seed-g$GENDB_VERSION"
    if [ ! -f "$db.done" ]; then
        rm -rf "$db" "$db.tmp"
        mkdir -p "$ROOT/bench/cache"
        QT_QPA_PLATFORM=offscreen "$BUILD/bench/gendb" "$db.tmp" "$n" "$seed" $kind >&2
        mv "$db.tmp" "$db"
        touch "$db.done"
    fi
    printf '%s\n' "$db"
}
