// Drawing 2 000 objects through the renderer versus a hand-written GL loop drawing the same
// meshes with the same shader and uniforms:
//   BM_RendererFrame  gathering the frame from the World (MeshRenderers, camera, light) and
//                     GlRenderer::draw, finished with glFinish
//   BM_GatherFrame    the gathering alone (not paired)
//   BM_RawGlLoop      the same items, their matrices worked out once beforehand, drawn by a
//                     bare loop of uniform calls and glDrawElements, finished with glFinish
// Needs a display (scripts/bench.sh runs it under its own Xvfb when there is none); a hidden
// 640 x 360 window keeps the per-pixel work small next to the per-object work compared.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/render/render.hpp"
#include "platform/render/renderer_gl.hpp"
#include "platform/widgets/widgets.hpp"

namespace {

constexpr int kObjects = 2000;
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The hidden window, its context, the World and the renderer, made once for every benchmark.
struct Setup {
    Setup() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) fail(SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("render bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) fail(SDL_GetError());
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) fail(SDL_GetError());
        SDL_GL_SetSwapInterval(0);

        rf::registerWidgetsTypes(rf::TypeRegistry::global());
        rf::registerRenderTypes(rf::TypeRegistry::global());
        world = std::make_unique<rf::World>();
        rf::SceneObject* cam = world->createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 25, -30});
        cam->transform().setEulerAngles({35, 0, 0});
        cam->addComponent<rf::Camera>()->fieldOfView = 60;
        world->createObject("Sun")->addComponent<rf::DirectionalLight>();
        // A 50 x 40 grid of primitives in four meshes and a spread of colours.
        const char* meshes[] = {"box", "sphere", "cylinder", "capsule"};
        for (int i = 0; i < kObjects; ++i) {
            rf::SceneObject* o = world->createObject("Item" + std::to_string(i));
            o->transform().setPosition({float(i % 50) * 1.6f - 40.0f, 0.5f, float(i / 50) * 1.6f});
            o->transform().setEulerAngles({0, float(i * 37 % 360), 0});
            auto* r = o->addComponent<rf::MeshRenderer>();
            r->mesh = meshes[i % 4];
            r->color = {float(i % 7) / 7.0f, float(i % 5) / 5.0f, float(i % 3) / 3.0f, 1.0f};
        }
        world->step(1.0f / 60.0f);
        renderer = std::make_unique<rf::GlRenderer>(world->log(), ".", nullptr);
    }
    ~Setup() {
        renderer.reset();
        world.reset();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "render_bench: no GL 3.3 window: %s\n", why);
        std::exit(1);
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<rf::World> world;
    std::unique_ptr<rf::GlRenderer> renderer;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_RendererFrame(benchmark::State& state) {
    Setup& s = setup();
    rf::RenderFrame frame;
    for (auto _ : state) {
        rf::gatherFrame(*s.world, kWidth, kHeight, frame);
        s.renderer->draw(frame);
        glFinish();
    }
    state.counters["draws"] = double(s.renderer->drawCalls());
}
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The gathering alone, to see where the renderer's share goes.
void BM_GatherFrame(benchmark::State& state) {
    Setup& s = setup();
    rf::RenderFrame frame;
    for (auto _ : state) {
        rf::gatherFrame(*s.world, kWidth, kHeight, frame);
        benchmark::DoNotOptimize(frame.opaque.data());
    }
}
BENCHMARK(BM_GatherFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGlLoop(benchmark::State& state) {
    Setup& s = setup();
    // Everything the loop needs, worked out once: meshes, matrices, colours.
    rf::RenderFrame frame;
    rf::gatherFrame(*s.world, kWidth, kHeight, frame);
    struct Item {
        GLuint vao;
        GLsizei count;
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
    };
    std::vector<Item> items;
    for (const rf::DrawItem& d : frame.opaque) {
        const rf::GlMesh& m = s.renderer->mesh(*d.mesh);
        items.push_back({m.vao, m.indexCount, d.model, glm::transpose(glm::inverse(glm::mat3(d.model))), d.color});
    }
    const rf::GlShader& sh = s.renderer->shader();
    const glm::vec3 sky = frame.light.fogColor;
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(sky.r, sky.g, sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glUseProgram(sh.program);
        s.renderer->setFrameUniforms(frame);
        glUniform1i(sh.unlit, 0);
        glUniform1i(sh.textured, 0);
        GLuint bound = 0;
        for (const Item& it : items) {
            if (it.vao != bound) {
                glBindVertexArray(it.vao);
                bound = it.vao;
            }
            glUniformMatrix4fv(sh.model, 1, GL_FALSE, &it.model[0][0]);
            glUniformMatrix3fv(sh.normalMatrix, 1, GL_FALSE, &it.normal[0][0]);
            glUniform4fv(sh.color, 1, &it.color[0]);
            glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        glFinish();
    }
    state.counters["draws"] = double(items.size());
}
BENCHMARK(BM_RawGlLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
