// Scene scale: load, step and unload a scene of N sibling objects, each with a box collider
// (one in five a kinematic body), through the content loader and the physics service:
//   BM_ContentScale/10000 and BM_ContentScale/50000   scripts/bench.sh reports their ratio as
//                                                     content-scale: 5 when every stage is linear
//                                                     in the number of objects

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"

namespace {

namespace fs = std::filesystem;

// A content directory with scenes Scale10000, Scale50000 and Empty, removed at exit.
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
    }
    ~ContentDir() { fs::remove_all(root); }
};

const ContentDir& content() {
    static ContentDir dir;
    return dir;
}

void BM_ContentScale(benchmark::State& state) {
    rf::registerPhysicsTypes(rf::TypeRegistry::global());
    const std::string scene = "Scale" + std::to_string(state.range(0));
    const std::string dir = content().root.string();  // written before the clock starts
    for (auto _ : state) {
        rf::WorldOptions options;
        options.contentDir = dir;
        rf::World world(options);
        rf::installPhysics(world);
        std::vector<std::string> errors;
        auto desc = world.content().parseScene(scene, errors);
        if (!desc) {
            state.SkipWithError(errors.empty() ? "scene did not parse" : errors[0].c_str());
            return;
        }
        world.switchToScene(*desc);
        for (int i = 0; i < 3; ++i) world.step(rf::Time::kFixedStep);
        auto empty = world.content().parseScene("Empty", errors);
        world.switchToScene(*empty);
        world.step(rf::Time::kFixedStep);
        benchmark::DoNotOptimize(world.roots().size());
    }
}
BENCHMARK(BM_ContentScale)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
