/*
 * Turns path results into simple values: a status into its name, a list of points into a length.
 */
#include "platform/navigation/nav_path.hpp"

namespace rf {

std::string_view toString(NavPathStatus status) {
    const auto i = static_cast<std::size_t>(status);
    // A value outside the enum, such as 3, gives "Invalid" instead of an out-of-range read.
    return i < EnumNames<NavPathStatus>::names.size() ? EnumNames<NavPathStatus>::names[i] : "Invalid";
}

float polylineLength(const std::vector<Vec3>& points) {
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
    return total;
}

float NavPath::length() const { return polylineLength(corners); }

}  // namespace rf
