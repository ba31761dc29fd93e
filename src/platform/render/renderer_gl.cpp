// GlRenderer: shader, mesh and texture caches, and the draw of a frame.
//
// Index
//   1. the shader
//   2. meshes and textures
//   3. drawing a frame

#include "platform/render/renderer_gl.hpp"

#include <stb_image.h>

#include <filesystem>
#include <stdexcept>

#include "core/assets.hpp"
#include "core/log.hpp"

namespace rf {

namespace {

// ---- 1. the shader ----

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// The light direction is negated because it says where light travels, while the dot product needs
// the way back to the light. Normals are normalized again since interpolation and the normal
// matrix change their length. Fog comes after lighting, so unlit items fade too, and it leaves
// alpha alone. With a range of 40 to 160, a point 100 units from the eye gets f = 0.5, half fog
// colour. The range test also keeps the division away from zero.
const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform int uUnlit;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec4 base = uColor;
    if (uTextured != 0) base *= texture(uTexture, vUv);
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
        c = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, base.a);
}
)";

// Returns a shader the caller must delete; on failure the shader is deleted here and the driver's
// message, cut to the buffer's size, travels in the exception.
GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        glDeleteShader(s);
        throw std::runtime_error(std::string("render: shader does not compile: ") + info);
    }
    return s;
}

GlShader buildShader() {
    GlShader sh;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    sh.program = glCreateProgram();
    glAttachShader(sh.program, vs);
    glAttachShader(sh.program, fs);
    glLinkProgram(sh.program);
    // GL only marks an attached shader for deletion, so the program keeps both until it is deleted
    // itself.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(sh.program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char info[1024] = {};
        glGetProgramInfoLog(sh.program, sizeof info, nullptr, info);
        glDeleteProgram(sh.program);
        throw std::runtime_error(std::string("render: shader does not link: ") + info);
    }
    // A name the linked program does not use yields -1, and GL silently ignores writes to -1, so a
    // misspelled uniform raises no error.
    auto at = [&](const char* name) { return glGetUniformLocation(sh.program, name); };
    sh.model = at("uModel");
    sh.normalMatrix = at("uNormalMatrix");
    sh.viewProjection = at("uViewProjection");
    sh.color = at("uColor");
    sh.unlit = at("uUnlit");
    sh.textured = at("uTextured");
    sh.texture = at("uTexture");
    sh.lightDirection = at("uLightDirection");
    sh.lightColor = at("uLightColor");
    sh.ambient = at("uAmbient");
    sh.fogColor = at("uFogColor");
    sh.fogRange = at("uFogRange");
    sh.eye = at("uEye");
    return sh;
}

// A content-relative path that stays inside the content directory.
bool safeRelativePath(const std::string& path) {
    const std::filesystem::path p(path);
    if (path.empty() || p.is_absolute()) return false;
    // Compares whole path parts: "a..b" passes, while "a/../b" is refused even though it would end
    // up inside.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

// log and assets are borrowed, not owned, so both must outlive the renderer.
GlRenderer::GlRenderer(Log& log, std::string contentDir, AssetLibrary* assets)
    : log_(log), contentDir_(std::move(contentDir)), assets_(assets), shader_(buildShader()) {}

GlRenderer::~GlRenderer() {
    for (auto& [name, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    // An entry of 0 records a failed load and owns no GL object.
    for (auto& [path, t] : textures_)
        if (t != 0) glDeleteTextures(1, &t);
    glDeleteProgram(shader_.program);
}

void GlRenderer::warnOnce(const std::string& key, const std::string& line) {
    // insert reports true only for a new key. Callers prefix keys with "mesh:" or "texture:", so
    // one name can be reported once for each kind.
    if (warned_.insert(key).second) log_.write(line);
}

// ---- 2. meshes and textures ----

GlMesh GlRenderer::upload(const MeshData& data) {
    GlMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(float)), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The vertex array records this binding, so it must be bound first; drawItems then binds only
    // the vertex array and still finds its indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Each vertex holds position, normal and texture coordinates at byte offsets 0, 12 and 24. The
    // attribute numbers must match the layout locations in the vertex shader.
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
    return m;
}

// Primitive names win over manifest names. The returned reference survives later additions,
// because a std::map does not move its elements.
const GlMesh& GlRenderer::mesh(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    std::optional<MeshData> data = primitiveMesh(name);
    if (!data) {
        std::shared_ptr<const AssetData> asset = assets_ ? assets_->acquire("meshes", name) : nullptr;
        std::string error = "no such mesh in the asset manifest";
        if (asset) data = manifestMesh(asset->meta, error);
        if (!data) {
            warnOnce("mesh:" + name, "render: mesh \"" + name + "\": " + error + "; drawn as a box");
            // The box is cached under the unknown name, so the next lookup neither searches the
            // manifest nor uploads again.
            data = primitiveMesh("box");
        }
    }
    return meshes_.emplace(name, upload(*data)).first->second;
}

GLuint GlRenderer::texture(const std::string& path) {
    if (path.empty()) return 0;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    GLuint id = 0;
    if (!safeRelativePath(path)) {
        warnOnce("texture:" + path, "render: texture \"" + path + "\" is not a path inside the content directory; plain colour");
    } else {
        const std::string file = contentDir_ + "/" + path;
        int w = 0, h = 0, channels = 0;
        // The final 4 makes stb_image deliver RGBA whatever the file holds, which matches the
        // upload format below and keeps rows on GL's default 4-byte alignment.
        stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
        if (pixels == nullptr) {
            warnOnce("texture:" + path, "render: texture \"" + path + "\" cannot be read (" +
                                            std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown") +
                                            "); plain colour");
        } else {
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            // The minifying filter reads mipmaps; without them the texture would be incomplete and
            // could not be sampled.
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            stbi_image_free(pixels);
        }
    }
    // Failures are cached as 0 too, so a broken file is not read again for every item and frame.
    textures_.emplace(path, id);
    return id;
}

// ---- 3. drawing a frame ----

void GlRenderer::setFrameUniforms(const RenderFrame& frame) {
    // glUniform calls write to the program in use, so the caller must bind this shader first.
    const GlShader& s = shader_;
    const Mat4 vp = frame.projection * frame.view;
    glUniformMatrix4fv(s.viewProjection, 1, GL_FALSE, &vp[0][0]);
    glUniform3fv(s.lightDirection, 1, &frame.light.direction[0]);
    glUniform3fv(s.lightColor, 1, &frame.light.color[0]);
    glUniform3fv(s.ambient, 1, &frame.light.ambient[0]);
    glUniform3fv(s.fogColor, 1, &frame.light.fogColor[0]);
    glUniform2f(s.fogRange, frame.light.fogStart, frame.light.fogEnd);
    glUniform3fv(s.eye, 1, &frame.eye[0]);
    // The sampler reads unit 0, the unit draw() makes active before textures are bound.
    glUniform1i(s.texture, 0);
}

void GlRenderer::drawItems(const std::vector<DrawItem>& items) {
    const GlShader& s = shader_;
    GLuint boundVao = 0;
    GLuint boundTexture = 0;
    // Flags are set only when they change: most items in a row share them.
    int unlit = -1, textured = -1;
    for (const DrawItem& item : items) {
        // Both lookups may upload and so change GL bindings behind boundVao and boundTexture. They
        // stay correct because a fresh upload returns a new id, which differs from the remembered
        // one and forces a bind below.
        const GlMesh& m = mesh(*item.mesh);
        const GLuint tex = item.texture ? texture(*item.texture) : 0;
        if (m.vao != boundVao) {
            glBindVertexArray(m.vao);
            boundVao = m.vao;
        }
        // An untextured item leaves the old texture bound, since the shader does not sample it;
        // items using A, none, A bind A once.
        if (tex != 0 && tex != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTexture = tex;
        }
        // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1,
        // 1), normal (1, 1, 0) becomes (0.5, 1, 0), which still meets the stretched tangent (2,
        // -1, 0) at a right angle.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(s.model, 1, GL_FALSE, &item.model[0][0]);
        glUniformMatrix3fv(s.normalMatrix, 1, GL_FALSE, &normal[0][0]);
        glUniform4fv(s.color, 1, &item.color[0]);
        if (int(item.unlit) != unlit) {
            unlit = int(item.unlit);
            glUniform1i(s.unlit, unlit);
        }
        if (int(tex != 0) != textured) {
            textured = int(tex != 0);
            glUniform1i(s.textured, textured);
        }
        // The null pointer means offset 0 in the index buffer recorded by the vertex array.
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
}

void GlRenderer::draw(const RenderFrame& frame) {
    drawCalls_ = 0;
    glViewport(0, 0, frame.width, frame.height);
    const Vec3 sky = frame.light.fogColor;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    // glClear obeys the depth mask; if it were off, the previous frame's depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.hasView) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Engine meshes wind outwards in a left-handed frame; the view's mirror makes them clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glUseProgram(shader_.program);
    glActiveTexture(GL_TEXTURE0);
    setFrameUniforms(frame);
    // Opaque items go first so that their depths hide transparent items behind them.
    drawItems(frame.opaque);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items still test depth but do not write it, so they cannot cut each other out;
    // the blend relies on the list being sorted farthest first.
    glDepthMask(GL_FALSE);
    drawItems(frame.transparent);
    // Hands the depth mask back on and the other states off, so later drawing in this context does
    // not inherit them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace rf
