#pragma once
// Asset kinds the widgets name: sprites (content/assets.json section "sprites") for Image,
// textures (section "textures") for immediate-mode GUI drawing.

#include "core/assets.hpp"

namespace rf {

// Asset kinds for AssetRef.
struct SpriteAsset {
    static constexpr const char* section = "sprites";
};
struct TextureAsset {
    static constexpr const char* section = "textures";
};

// A field naming a sprite; empty draws a plain coloured rectangle.
using SpriteRef = AssetRef<SpriteAsset>;
// A field naming a texture for Gui::drawTexture.
using TextureRef = AssetRef<TextureAsset>;

}  // namespace rf
