/*
 * Checks the camera's conversions between screen and world, and how the main and current cameras
 * are chosen. Screen points are in pixels with y growing upwards, and the z of a projected point
 * is its depth along the camera's forward axis. Some tests send points out and back through the
 * conversions, others compare with values worked out from the field of view.
 */
#include <cmath>

#include "widgets_test_util.hpp"

using namespace rf;
using namespace rf::test;

namespace {

struct CameraTest : WidgetsTest {
    // Tag and pose are set before the Camera is added. The angles are in degrees.
    Camera* makeCamera(const std::string& name, const std::string& tag, Vec3 position, Vec3 euler) {
        SceneObject* o = world->createObject(name);
        o->setTag(tag);
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        return o->addComponent<Camera>();
    }
};

TEST_F(CameraTest, aPointOnAScreenRayProjectsBackToThatScreenPoint) {
    Camera* cam = makeCamera("Cam", "MainCamera", {3, 2, -7}, {15, 40, 5});
    cam->fieldOfView = 50;
    // The second screen is portrait and narrower than some of the sample points: (1279, 1) lies
    // outside its 800 pixel width. The round trip must hold there too, so the conversions may not
    // clamp to the screen.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{800, 1200}}) {
        ui->setScreenSize(int(screen.x), int(screen.y));
        for (Vec2 s : {Vec2{0, 0}, Vec2{640, 360}, Vec2{100, 650}, Vec2{1279, 1}, screen * 0.5f}) {
            const Ray ray = cam->screenPointToRay(s);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // Distance 0 is the ray's origin on the near plane, the smallest depth tried.
            for (float d : {0.0f, 1.0f, 25.0f, 400.0f}) {
                const Vec3 p = ray.point(d);
                const Vec3 back = cam->worldToScreenPoint(p);
                EXPECT_NEAR(back.x, s.x, 2e-2f) << "screen " << screen.x << " point " << s.x << "," << s.y << " d " << d;
                EXPECT_NEAR(back.y, s.y, 2e-2f) << "screen " << screen.x << " point " << s.x << "," << s.y << " d " << d;
                // Depth is the distance along the camera's forward axis.
                EXPECT_NEAR(back.z, glm::dot(p - cam->transform().position(), cam->transform().forward()), 1e-2f);
                // screenToWorldPoint reads the depth from z, so the projected point can be passed
                // back unchanged to recover p.
                const Vec3 world = cam->screenToWorldPoint(back);
                EXPECT_NEAR(glm::length(world - p), 0.0f, 2e-2f);
            }
        }
    }
}

TEST_F(CameraTest, projectsKnownPointsToTheCentreAndTheEdges) {
    Camera* cam = makeCamera("Cam", "MainCamera", {0, 0, 0}, {0, 0, 0});
    // tan(30 degrees) * 10 is about 5.77. A point that far up at depth 10 lands on the top edge, y
    // = 720; times the aspect ratio 1280 / 720 it is about 10.26 and lands on the right edge, x =
    // 1280.
    const float half = std::tan(glm::radians(30.0f)) * 10.0f;  // half height at depth 10, fov 60
    const Vec3 centre = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-5f);
    const Vec3 top = cam->worldToScreenPoint({0, half, 10});
    EXPECT_NEAR(top.y, 720, 1e-2f);
    const Vec3 right = cam->worldToScreenPoint({half * 1280.0f / 720.0f, 0, 10});
    EXPECT_NEAR(right.x, 1280, 1e-2f);
    // A camera turned 90 degrees to the right sees +X straight ahead.
    cam->transform().setEulerAngles({0, 90, 0});
    const Vec3 ahead = cam->worldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(ahead.x, 640, 1e-2f);
    EXPECT_NEAR(ahead.z, 5, 1e-4f);
    // Behind the camera the depth is negative; at depth 0 the result stays finite.
    EXPECT_LT(cam->worldToScreenPoint({-5, 0, 0}).z, 0.0f);
    // The camera now looks along +X, so a point on the Z axis has depth of about 0, where a plain
    // division by depth would blow up.
    const Vec3 beside = cam->worldToScreenPoint({0, 0, 3});
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
}

TEST_F(CameraTest, theRayStartsOnTheNearPlane) {
    Camera* cam = makeCamera("Cam", "MainCamera", {0, 1, 0}, {0, 0, 0});
    cam->nearClipPlane = 0.5f;
    const Ray r = cam->screenPointToRay({640, 360});
    EXPECT_NEAR(glm::length(r.origin - Vec3(0, 1, 0.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(r.direction - Vec3(0, 0, 1)), 0.0f, 1e-5f);
}

TEST_F(CameraTest, mainIsTheFirstActiveTaggedCameraAndCurrentFallsBackToAnyCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::current(), nullptr);
    Camera* plain = makeCamera("Plain", "Untagged", {}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::current(), plain);

    Camera* first = makeCamera("First", "MainCamera", {}, {});
    Camera* second = makeCamera("Second", "MainCamera", {}, {});
    EXPECT_EQ(Camera::main(), first);
    EXPECT_EQ(Camera::current(), first);
    // The two ways of switching a camera off are tried in turn: deactivating its object here,
    // disabling the component below. Both take it out of the choice for main().
    first->object().setActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::current(), plain);
}

TEST_F(CameraTest, anUnusableFieldOfViewIsLoggedOnceAndCountsAsSixty) {
    Camera* cam = makeCamera("Cam", "MainCamera", {}, {});
    // Taken while the field of view is still the default, as the reference for the fallback.
    const Vec3 expected = cam->worldToScreenPoint({1, 2, 10});
    cam->fieldOfView = 0;
    newLogLines();
    const Vec3 a = cam->worldToScreenPoint({1, 2, 10});
    // A second projection with the bad value, so that the count below proves the line is not
    // repeated per call.
    cam->worldToScreenPoint({3, 2, 10});
    EXPECT_NEAR(a.x, expected.x, 1e-4f);
    EXPECT_NEAR(a.y, expected.y, 1e-4f);
    EXPECT_EQ(newLogLines().size(), 1u);
}

}  // namespace
