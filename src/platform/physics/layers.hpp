#pragma once
// Physics layers: every SceneObject sits on one of 32 layers (SceneObject::layer). Queries take
// a mask with one bit per layer; the layer collision matrix says which layers touch each other.

#include <cstdint>

namespace rf {

// One bit per layer (bit 22 = layer 22).
using LayerMask = std::uint32_t;

// Every layer: the default mask of every query.
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// Number of layers (0..31).
inline constexpr int kLayerCount = 32;

// The mask holding only `layer`; 0 for a layer outside 0..31.
constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : LayerMask{0};
}

}  // namespace rf
