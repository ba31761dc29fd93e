/*
 * Builds the small worlds the navigation tests walk in, and steps and inspects them. The shape
 * helpers go through addBox, which adds a physics box with a navigation role, and agents are added
 * the same way as components of new objects. Tests add these before installNavigation, or call
 * rebuild() afterwards, since the mesh is made from the colliders present at that time.
 */
#include "nav_test_support.hpp"

namespace rf::navtest {

void registerTypes() {
    registerNavigationTypes(TypeRegistry::global());
    registerPhysicsTypes(TypeRegistry::global());
}

Box& addBox(World& world, const std::string& name, const Vec3& position, const Vec3& size, NavArea area) {
    SceneObject* o = world.createObject(name);
    o->transform().setPosition(position);
    Box* b = o->addComponent<Box>();
    b->size = size;
    b->navArea = area;
    return *b;
}

Box& addGround(World& world) {
    return addBox(world, "Ground", Vec3(0, -0.5f, 0), Vec3(2 * kGroundHalf, 1, 2 * kGroundHalf), NavArea::Walkable);
}

Box& addWall(World& world, float x, float z) {
    return addBox(world, "Wall", Vec3(x, 1, z), Vec3(2, 2, 12), NavArea::Obstacle);
}

// The north and south walls span cx ± 3.5 and the others cz ± 2.5, so they meet without a gap at
// the corners.
void addPen(World& world, float cx, float cz) {
    addBox(world, "PenN", Vec3(cx, 1, cz + 3), Vec3(7, 2, 1), NavArea::Obstacle);
    addBox(world, "PenS", Vec3(cx, 1, cz - 3), Vec3(7, 2, 1), NavArea::Obstacle);
    addBox(world, "PenE", Vec3(cx + 3, 1, cz), Vec3(1, 2, 5), NavArea::Obstacle);
    addBox(world, "PenW", Vec3(cx - 3, 1, cz), Vec3(1, 2, 5), NavArea::Obstacle);
}

NavAgent& addAgent(World& world, const std::string& name, const Vec3& position) {
    SceneObject* o = world.createObject(name);
    o->transform().setPosition(position);
    return *o->addComponent<NavAgent>();
}

void runFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
}

int countLogLines(World& world, const std::string& text) {
    int n = 0;
    for (const std::string& line : world.log().lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace rf::navtest
