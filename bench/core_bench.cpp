// Tick dispatch: 10 000 components with a trivial OnTick run by the World's frame, against a
// bare loop of virtual calls over the same objects.

#include <benchmark/benchmark.h>

#include "core/world.hpp"

namespace {

struct Ticker : rf::Component {
    int ticks = 0;
    void OnTick() override { benchmark::DoNotOptimize(++ticks); }
};

constexpr int kCount = 10000;

struct Population {
    rf::World world;
    std::vector<Ticker*> tickers;
    Population() {
        for (int i = 0; i < kCount; ++i) tickers.push_back(world.createObject("T")->addComponent<Ticker>());
        world.step(0.0f);  // OnBegin for everyone
    }
};

void BM_RuntimeTickDispatch(benchmark::State& state) {
    Population p;
    for (auto _ : state) p.world.step(0.0f);  // zero time: no fixed steps, only the frame's dispatch
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RuntimeTickDispatch);

void BM_BareVirtualLoop(benchmark::State& state) {
    Population p;
    std::vector<rf::Component*> objects(p.tickers.begin(), p.tickers.end());
    for (auto _ : state)
        for (rf::Component* c : objects) c->OnTick();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareVirtualLoop);

}  // namespace

BENCHMARK_MAIN();
