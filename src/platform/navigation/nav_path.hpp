#pragma once
// NavPath: the answer of a path query, a status the caller tests plus the corner points.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/field_codec.hpp"
#include "core/math.hpp"

namespace rf {

// Complete: reaches the destination. Partial: ends at the reachable point nearest to it.
// Invalid: no path at all (start off the mesh, no mesh, bad input); no corners.
enum class NavPathStatus { Complete, Partial, Invalid };

template <>
struct EnumNames<NavPathStatus> {
    static constexpr std::array names{std::string_view("Complete"), std::string_view("Partial"),
                                      std::string_view("Invalid")};
};

// Name of a status ("Complete", "Partial", "Invalid").
std::string_view toString(NavPathStatus status);

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // Start (snapped onto the mesh), every turn, then the end; empty when Invalid.
    std::vector<Vec3> corners;

    // Number of corner points, start and end included.
    std::size_t cornerCount() const { return corners.size(); }
    // Length of the polyline through the corners (0 for fewer than two).
    float length() const;
};

// Length of the polyline through `points` (0 for fewer than two).
float polylineLength(const std::vector<Vec3>& points);

}  // namespace rf
