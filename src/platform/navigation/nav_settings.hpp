#pragma once
// NavSettings: how the navmesh is voxelised and which body it is built for. The defaults fit a
// soldier (2 m tall, 0.6 m wide margin, steps up to 0.9 m, slopes up to 45 degrees).

#include <cstdint>

#include "core/math.hpp"

namespace rf {

struct NavSettings {
    // Voxel size across (x, z) and up (y), metres: smaller is finer and slower to build.
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    // The body the mesh is built for: clearance height, distance kept from walls, step height.
    float agentHeight = 2.0f;
    float agentRadius = 0.6f;
    float agentMaxClimb = 0.9f;
    // Steepest walkable slope, degrees.
    float agentMaxSlope = 45.0f;
    // Regions smaller than this (in cells, per side) are dropped; smaller than merge are merged.
    int regionMinSize = 8;
    int regionMergeSize = 20;
    // Polygon outline simplification: longest edge (m), allowed deviation (cells).
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    // Height detail sampling: spacing (cells) and allowed error (cell heights).
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    // Half size of the box searched when a path end or an agent is put onto the mesh: a point
    // this close (per axis) counts as on the mesh. A destination farther away still gets a
    // Partial path to the nearest mesh point.
    Vec3 snapExtents{1.0f, 2.0f, 1.0f};
    // Largest grid side in cells: bigger levels are refused (a wrong collider size, not a level).
    int maxGridCells = 4096;

    bool operator==(const NavSettings&) const = default;
};

}  // namespace rf
