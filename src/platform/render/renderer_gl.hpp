#pragma once
// GlRenderer: draws a RenderFrame with OpenGL 3.3 core (through epoxy). Library-facing: only
// the window and the render benchmark include it; game code never does.
//
// One shader serves every item: a directional light with ambient (skipped for unlit items),
// an optional texture multiplied with the colour, and linear distance fog. Meshes are built on
// first use (primitives, then the asset manifest's "meshes") and kept; a mesh name nobody
// knows logs once and draws as a box. Textures are PNG files under the content directory,
// loaded on first use through stb_image; a missing or broken file logs once and the item
// draws in its plain colour.
//
// Needs a current GL 3.3 core context for every call, from construction to destruction.

#include <epoxy/gl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/mesh_data.hpp"
#include "platform/render/render_frame.hpp"

namespace rf {

class AssetLibrary;
class Log;

// A mesh in GPU buffers.
struct GlMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
};

// The shader and the places of its uniforms.
struct GlShader {
    GLuint program = 0;
    GLint model = -1, normalMatrix = -1, viewProjection = -1, color = -1, unlit = -1, textured = -1, texture = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1, fogRange = -1, eye = -1;
};

class GlRenderer {
public:
    // Builds the shader; `contentDir` roots texture paths, `assets` (may be null) holds the
    // manifest meshes. Throws std::runtime_error when the shader does not build.
    GlRenderer(Log& log, std::string contentDir, AssetLibrary* assets);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Clears to the fog colour and draws the frame into the current framebuffer.
    void draw(const RenderFrame& frame);

    // The mesh of that name, built on first use (a box for unknown names).
    const GlMesh& mesh(const std::string& name);
    // The texture of a content-relative PNG path; 0 when it cannot be loaded (logged once).
    GLuint texture(const std::string& path);
    // The shader, for code that draws the same way by hand (the benchmark's peer).
    const GlShader& shader() const { return shader_; }
    // Sets the per-frame uniforms (view, light, fog) of a frame on the bound shader.
    void setFrameUniforms(const RenderFrame& frame);

    // Draw calls in the last draw().
    int drawCalls() const { return drawCalls_; }

private:
    GlMesh upload(const MeshData& data);
    void drawItems(const std::vector<DrawItem>& items);
    void warnOnce(const std::string& key, const std::string& line);

    Log& log_;
    std::string contentDir_;
    AssetLibrary* assets_;
    GlShader shader_;
    std::map<std::string, GlMesh, std::less<>> meshes_;
    std::map<std::string, GLuint, std::less<>> textures_;
    std::set<std::string, std::less<>> warned_;
    int drawCalls_ = 0;
};

// Reads the current framebuffer (width x height pixels) and writes it to `path` as a PNG, top
// row first. False (with one log line) when the file cannot be written.
bool writeFramebufferPng(const std::string& path, int width, int height, Log& log);

}  // namespace rf
