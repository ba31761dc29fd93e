// Scene scale: load, step and unload a scene of N sibling objects, each with a box collider
// (one in five a kinematic body), through the content loader and the physics service:
//   BM_ContentScale/10000 and BM_ContentScale/50000   scripts/bench.sh reports their ratio as
//                                                     content-scale: 5 when every stage is linear
//                                                     in the number of objects
// and the same for references: N roots, each holding a reference by path to another root,
// loaded and unloaded:
//   BM_ContentRefs/10000 and BM_ContentRefs/50000     reported as content-refs

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/component.hpp"
#include "core/ref.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"

namespace {

namespace fs = std::filesystem;

// A content directory with scenes Scale10000, Scale50000, Refs10000, Refs50000 and Empty,
// removed at exit.
struct ContentDir {
    fs::path root = fs::temp_directory_path() / ("rf-content-bench-" + std::to_string(::getpid()));
    ContentDir() {
        fs::create_directories(root / "scenes");
        std::ofstream(root / "scenes/Empty.scene.json") << R"({"objects": []})";
        for (int n : {10000, 50000}) {
            std::ofstream out(root / ("scenes/Scale" + std::to_string(n) + ".scene.json"));
            out << "{\"objects\": [\n";
            for (int i = 0; i < n; ++i) {
                out << (i ? ",\n" : "") << R"({"name": "Box)" << i << R"(", "transform": {"position": [)"
                    << (i % 200) * 2 << ", 0.5, " << (i / 200) * 2 << R"(]}, "components": [{"type": "BoxCollider"})"
                    << (i % 5 == 0 ? R"(, {"type": "RigidBody", "fields": {"isKinematic": true}})" : "") << "]}";
            }
            out << "\n]}\n";
        }
        for (int n : {10000, 50000}) {
            std::ofstream out(root / ("scenes/Refs" + std::to_string(n) + ".scene.json"));
            out << "{\"objects\": [\n";
            for (int i = 0; i < n; ++i) {
                out << (i ? ",\n" : "") << R"({"name": "Node)" << i
                    << R"(", "components": [{"type": "BenchLink", "fields": {"other": {"ref": "/Node)"
                    << (i * 7919) % n << R"("}}}]})";
            }
            out << "\n]}\n";
        }
    }
    ~ContentDir() { fs::remove_all(root); }
};

const ContentDir& content() {
    static ContentDir dir;
    return dir;
}

// Hands the memory earlier runs freed back to the system, so every run maps its own memory.
// Otherwise a run finds what the runs before it freed still mapped: a small run always does,
// a large one only when a large one ran just before it, so the ratio of the pair would follow
// the random order of the runs rather than how the work grows with the scene.
void startFromReturnedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// One run: a fresh World (with physics when asked) loads `scene`, takes `steps` fixed steps,
// switches to the empty scene and steps once more.
void loadStepUnload(benchmark::State& state, const std::string& scene, bool physics, int steps) {
    const std::string dir = content().root.string();  // written before the clock starts
    startFromReturnedHeap();
    for (auto _ : state) {
        rf::WorldOptions options;
        options.contentDir = dir;
        rf::World world(options);
        if (physics) rf::installPhysics(world);
        std::vector<std::string> errors;
        auto desc = world.content().parseScene(scene, errors);
        if (!desc) {
            state.SkipWithError(errors.empty() ? "scene did not parse" : errors[0].c_str());
            return;
        }
        world.switchToScene(*desc);
        for (int i = 0; i < steps; ++i) world.step(rf::Time::kFixedStep);
        auto empty = world.content().parseScene("Empty", errors);
        world.switchToScene(*empty);
        world.step(rf::Time::kFixedStep);
        benchmark::DoNotOptimize(world.roots().size());
    }
}

void BM_ContentScale(benchmark::State& state) {
    rf::registerPhysicsTypes(rf::TypeRegistry::global());
    loadStepUnload(state, "Scale" + std::to_string(state.range(0)), true, 3);
}
BENCHMARK(BM_ContentScale)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A component that only holds a reference.
struct BenchLink : rf::Component {
    rf::Ref<rf::SceneObject> other;
    static void describe(rf::TypeBuilder<BenchLink>& t) { t.field("other", &BenchLink::other); }
};

void BM_ContentRefs(benchmark::State& state) {
    if (rf::TypeRegistry::global().find("BenchLink") == nullptr) rf::TypeRegistry::global().add<BenchLink>("BenchLink");
    loadStepUnload(state, "Refs" + std::to_string(state.range(0)), false, 0);
}
BENCHMARK(BM_ContentRefs)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
