#pragma once
// Service: a platform package plugged into a World (physics, navigation, audio, ...).
// The World calls these at fixed points of its frame; each defaults to doing nothing.

namespace rf {

class World;

class Service {
public:
    virtual ~Service() = default;
    // Start of the frame, before anything else (input sources poll here).
    virtual void onFrameStart(World&) {}
    // One fixed step, after every OnPhysicsTick of that step (physics steps and reports).
    virtual void onFixedStep(World&, float dt) { (void)dt; }
    // After OnLateTick, before OnGuiDraw (agents and movers that follow game objects).
    virtual void onLateFrame(World&) {}
    // After OnGuiDraw (drawing, recording).
    virtual void onGuiFrame(World&) {}
    // End of the frame, after the destroy queue ran.
    virtual void onFrameEnd(World&) {}
    // A scene finished loading; its objects exist and ran OnCreate.
    virtual void onSceneLoaded(World&) {}
    // The loaded scene is about to be destroyed.
    virtual void onSceneUnloading(World&) {}
};

}  // namespace rf
