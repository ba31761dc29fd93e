// Screenshots: the current framebuffer as a PNG (stb_image_write).
#include <stb_image_write.h>

#include <vector>

#include "core/log.hpp"
#include "platform/render/renderer_gl.hpp"

namespace rf {

bool writeFramebufferPng(const std::string& path, int width, int height, Log& log) {
    if (width <= 0 || height <= 0) {
        log.write("render: no frame to write to \"" + path + "\"");
        return false;
    }
    const std::size_t row = std::size_t(width) * 3;
    std::vector<unsigned char> pixels(row * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; PNG rows at the top.
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[std::size_t(height - 1 - y) * row], row, &flipped[std::size_t(y) * row]);
    if (stbi_write_png(path.c_str(), width, height, 3, flipped.data(), int(row)) == 0) {
        log.write("render: cannot write the screenshot \"" + path + "\"");
        return false;
    }
    return true;
}

}  // namespace rf
