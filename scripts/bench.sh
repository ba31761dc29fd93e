#!/usr/bin/env bash
# Builds the optimised preset, runs every benchmark executable five times and prints, for each
# pair in the table below, the median time of our path divided by that of its raw peer:
#   ratio NAME VALUE
# Pairs whose executable was not built (or whose benchmarks are missing) are skipped with a note
# on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

# One comparison per row: name, benchmark executable, our benchmark, the peer benchmark.
pairs='
prefs-set      prefs_bench  BM_PrefsStoreSet        BM_RawSqliteUpsert
tick-dispatch  core_bench   BM_RuntimeTickDispatch  BM_BareVirtualLoop
nav-path       nav_bench    BM_ServicePath          BM_RawDetourPath
physics-raycast physics_bench BM_ServiceRaycast BM_RawBulletRaycast
enemy-routes   enemy_bench  BM_EnemyRoutes          BM_BareAgentRoutes
projectiles    projectiles_bench BM_ProjectileFlights BM_RawProjectileQueries
render         render_bench BM_RendererFrame        BM_RawGlLoop
enemy-combat   combat_bench BM_EnemyCombat          BM_EnemyCombatDisabled
content-scale  content_bench BM_ContentScale/50000/iterations:1 BM_ContentScale/10000/iterations:1
content-refs   content_bench BM_ContentRefs/50000/iterations:1 BM_ContentRefs/10000/iterations:1
'

cmake --preset default >/dev/null
cmake --build --preset default

bench_dir=build/default/bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for exe in "$bench_dir"/*_bench; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "bench: running $name" >&2
  # The render benchmark needs a display: its own virtual one when there is none.
  runner=()
  if [ "$name" = render_bench ] && [ -z "${DISPLAY:-}" ]; then
    runner=(scripts/with-xvfb.sh)
  fi
  # Interleaving the repetitions keeps drift in machine load from favouring either side of a pair.
  if ! "${runner[@]}" "$exe" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      --benchmark_enable_random_interleaving=true \
      --benchmark_format=json >"$out/$name.json"; then
    echo "bench: $name failed; its pairs are skipped" >&2
    rm -f "$out/$name.json"
  fi
done

while read -r name exe ours peer; do
  [ -n "${name:-}" ] || continue
  if [ ! -f "$out/$exe.json" ]; then
    echo "bench: skipping $name ($exe was not built or did not run)" >&2
    continue
  fi
  python3 - "$out/$exe.json" "$name" "$ours" "$peer" <<'PY' || true
import json
import sys

path, name, ours, peer = sys.argv[1:]
to_ns = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
medians = {}
for b in json.load(open(path))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    run = b["run_name"]
    # UseRealTime()/UseManualTime() append a suffix to the name.
    for suffix in ("/real_time", "/manual_time"):
        if run.endswith(suffix):
            run = run[: -len(suffix)]
    medians[run] = b["real_time"] * to_ns[b["time_unit"]]
missing = [n for n in (ours, peer) if n not in medians]
if missing:
    sys.exit(f"bench: skipping {name} (no median for {', '.join(missing)})")
print(f"ratio {name} {medians[ours] / medians[peer]:.3f}")
PY
done <<<"$pairs"

# The campaign's budgets, on the gameplay scene of ROUTEFIRE_BENCH_CONTENT (default: the shipped
# content; while it has no gameplay scene, the test scene of tests/fixtures/sim laid over it).
content=${ROUTEFIRE_BENCH_CONTENT:-content}
if [ ! -f "$content/scenes/GamePlay_Final_2.scene.json" ]; then
  echo "bench: $content has no gameplay scene; measuring the test scene of tests/fixtures/sim" >&2
  mkdir -p "$out/content"
  cp -r "$content"/. "$out/content"/
  cp -r tests/fixtures/sim/. "$out/content"/
  content="$out/content"
fi
if [ -x build/default/bench/sim_ratios ]; then
  build/default/bench/sim_ratios --content "$content" || echo "bench: sim_ratios failed" >&2
else
  echo "bench: skipping the sim ratios (sim_ratios was not built)" >&2
fi
