/*
 * Lays out the root canvases as a flat back-to-front list, finds what lies under a point and turns
 * pointer events into widget calls. hitTest builds the list anew and scans it from the end, so the
 * last match wins. pointerDown stores a Press per pointer id; pointerMove and pointerUp look it
 * up, which keeps a drag with the slider it began on. Taps that hit nothing wait in guiClicks_
 * until takeGuiClick takes them or they are cleared by onGuiFrame or a scene unload.
 */
#include "platform/widgets/ui.hpp"

#include <algorithm>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/widgets/button.hpp"
#include "platform/widgets/canvas.hpp"
#include "platform/widgets/canvas_group.hpp"
#include "platform/widgets/event_trigger.hpp"
#include "platform/widgets/image.hpp"
#include "platform/widgets/rect_transform.hpp"
#include "platform/widgets/slider.hpp"
#include "platform/widgets/text.hpp"

namespace rf {

namespace {

bool validSize(int w, int h) { return w > 0 && h > 0; }

// The groups on `o` applied over what its parent passes down.
GroupState applyGroups(const SceneObject& o, const GroupState& inherited) {
    const auto groups = o.getComponents<CanvasGroup>();
    // One group that stops inheritance restarts the state for the whole object, whatever its place
    // among the groups.
    const bool restart = std::any_of(groups.begin(), groups.end(), [](const CanvasGroup* g) { return g->stopsInheritance(); });
    GroupState s = restart ? GroupState{} : inherited;
    for (const CanvasGroup* g : groups) s = g->combine(s);
    return s;
}

bool catchesTaps(const SceneObject& o) {
    for (const Image* i : o.getComponents<Image>())
        if (i->enabled() && i->raycastTarget) return true;
    for (const Text* t : o.getComponents<Text>())
        if (t->enabled() && t->raycastTarget) return true;
    // Enabled is enough: a Selectable that is not interactable still catches the tap, so it does
    // not fall through to what lies behind.
    for (const Selectable* s : o.getComponents<Selectable>())
        if (s->enabled()) return true;
    for (const EventTrigger* e : o.getComponents<EventTrigger>())
        if (e->enabled()) return true;
    return false;
}

bool isRootCanvasObject(const SceneObject& o) {
    const Canvas* c = o.getComponent<Canvas>();
    return c != nullptr && c->enabled() && c->isRootCanvas();
}

// Tests enabled, not interactable, so a switched-off Button still ends the climb in hitTest and
// the tap does not reach a handler further up.
bool handlesPointer(const SceneObject& o) {
    const Selectable* s = o.getComponent<Button>();
    if (s == nullptr) s = o.getComponent<Slider>();
    const EventTrigger* e = o.getComponent<EventTrigger>();
    return (s != nullptr && s->enabled()) || (e != nullptr && e->enabled());
}

// Depth first, parent before children, so hitTest, reading backwards, meets children before their
// parent and later siblings before earlier ones. `frame` is the frame of `o` itself, already laid
// out by the caller.
void walk(const SceneObject& o, const UiFrame& frame, const GroupState& inherited, int depth,
          std::vector<UiElement>& out) {
    const GroupState state = applyGroups(o, inherited);
    // The root is listed even without a RectTransform. Other objects without one are left out but
    // still pass the frame and group state down.
    if (depth == 0 || o.getComponent<RectTransform>() != nullptr) {
        UiElement e;
        e.object = Ref<SceneObject>(const_cast<SceneObject*>(&o));
        e.rect = frame.screen();
        e.alpha = state.alpha;
        e.interactable = state.interactable;
        e.blocksRaycasts = state.blocksRaycasts;
        e.raycastTarget = catchesTaps(o);
        e.depth = depth;
        out.push_back(std::move(e));
    }
    for (const auto& child : o.children()) {
        // Skipping a child leaves out its whole subtree.
        if (!child->activeInHierarchy() || child->destroyPending()) continue;
        const RectTransform* rt = child->getComponent<RectTransform>();
        const UiFrame childFrame = rt ? rt->layoutIn(frame, Vec2(child->transform().localScale())) : frame;
        walk(*child, childFrame, state, depth + 1, out);
    }
}

}  // namespace

// The defaults go in first, so a size that setScreenSize refuses, such as 0 x 0, still leaves a
// valid one.
Ui::Ui(World& world, int screenWidth, int screenHeight) : world_(world), width_(kDefaultWidth), height_(kDefaultHeight) {
    setScreenSize(screenWidth, screenHeight);
}

bool Ui::setScreenSize(int width, int height) {
    if (!validSize(width, height)) {
        world_.log().write("ui: screen size " + std::to_string(width) + " x " + std::to_string(height) +
                           " refused; it stays " + std::to_string(width_) + " x " + std::to_string(height_));
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

Vec2 Ui::screenSizeOf(const World& world) {
    if (const Ui* ui = world.service<Ui>()) return ui->screenSize();
    return {float(kDefaultWidth), float(kDefaultHeight)};
}

std::vector<UiElement> Ui::layout() const {
    std::vector<const Canvas*> canvases;
    world_.visitActive([&](SceneObject& o) {
        for (const Canvas* c : o.getComponents<Canvas>())
            if (c->isActiveAndEnabled() && c->isRootCanvas()) {
                canvases.push_back(c);
                // One entry per object; a second would list its whole tree twice.
                break;
            }
        return true;
    });
    // Higher sortingOrder goes later in the list and so wins in hitTest. The stable sort keeps
    // canvases of equal order as they were visited.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiElement> out;
    const Vec2 screen = screenSize();
    for (const Canvas* c : canvases) {
        const SceneObject& root = c->object();
        // walk applies groups from the root downwards only, so those above the canvas have to come
        // in as the starting state.
        const GroupState above = root.parent() ? CanvasGroup::stateAt(*root.parent()) : GroupState{};
        walk(root, c->rootFrame(screen), above, 0, out);
    }
    return out;
}

UiHit Ui::hitTest(Vec2 screenPoint) const {
    UiHit hit;
    const auto elements = layout();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->raycastTarget && it->blocksRaycasts && it->rect.contains(screenPoint)) {
            hit.target = it->object;
            break;
        }
    }
    SceneObject* target = hit.target.get();
    if (target == nullptr) return hit;
    // Climbs from the target to the nearest object that handles the pointer, so a tap on a caption
    // reaches the Button around it. The root canvas object is itself tested before the climb stops
    // there.
    for (SceneObject* o = target; o != nullptr; o = o->parent()) {
        if (handlesPointer(*o)) {
            hit.handler = Ref<SceneObject>(o);
            break;
        }
        if (isRootCanvasObject(*o)) break;
    }
    SceneObject* handler = hit.handler.get();
    if (handler == nullptr) return hit;
    // The handler stays set even when nothing on it can be used; these three are filled only for
    // parts usable now.
    if (Button* b = handler->getComponent<Button>(); b && b->isInteractable()) hit.button = Ref<Button>(b);
    if (Slider* s = handler->getComponent<Slider>(); s && s->isInteractable()) hit.slider = Ref<Slider>(s);
    if (EventTrigger* e = handler->getComponent<EventTrigger>(); e && e->isActiveAndEnabled())
        hit.trigger = Ref<EventTrigger>(e);
    return hit;
}

UiHit Ui::pointerDown(Vec2 screenPoint, int pointer) {
    UiHit hit = hitTest(screenPoint);
    Press press{hit.handler, hit.button, hit.slider, hit.trigger, !hit.hit()};
    // A new press of the same pointer replaces one that was not released.
    presses_[pointer] = press;
    // Works on the local copy, because setting the slider can run bindings, and presses_ may
    // change meanwhile.
    if (Slider* s = press.slider.get()) s->setValueFromScreenPoint(screenPoint);
    if (EventTrigger* e = press.trigger.get()) e->pointerDown();
    return hit;
}

void Ui::pointerMove(Vec2 screenPoint, int pointer) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    // There is no new hit test, so the pointer may leave the slider's rectangle and go on dragging
    // it.
    if (Slider* s = it->second.slider.get()) s->setValueFromScreenPoint(screenPoint);
}

UiHit Ui::pointerUp(Vec2 screenPoint, int pointer) {
    UiHit up = hitTest(screenPoint);
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return up;
    // Copied and erased before any widget is called, so a callback that changes presses_ cannot
    // disturb this release.
    const Press press = it->second;
    presses_.erase(it);
    // The trigger that got the press also gets the release, wherever the pointer comes up.
    if (EventTrigger* e = press.trigger.get()) e->pointerUp();
    // A click needs press and release on the same Button. hitTest sets up.button only if it is
    // interactable, so one switched off in between does not fire.
    if (Button* b = press.button.get(); b != nullptr && up.button.get() == b) b->click();
    // Press and release must both have hit nothing. GUI y runs down: at height 720 a release at y
    // 700 is stored as 20.
    if (press.hitNothing && !up.hit()) guiClicks_.push_back({screenPoint.x, float(height_) - screenPoint.y});
    return up;
}

UiHit Ui::tap(Vec2 screenPoint, int pointer) {
    UiHit down = pointerDown(screenPoint, pointer);
    pointerUp(screenPoint, pointer);
    // Returns the hit of the press, found before any widget reacted to the tap.
    return down;
}

void Ui::record(GuiCommand command) { gui_.push_back(std::move(command)); }

bool Ui::takeGuiClick(const Rect& guiRect) {
    for (auto it = guiClicks_.begin(); it != guiClicks_.end(); ++it)
        if (guiRect.contains(*it)) {
            // The oldest matching click is taken and removed, so an overlapping button asked later
            // does not see it. Returning at once avoids using the iterator after the erase.
            guiClicks_.erase(it);
            return true;
        }
    return false;
}

void Ui::onFrameStart(World&) {
    // Only the commands and the tint restart here; waiting clicks stay for the GUI calls to take.
    gui_.clear();
    guiColor_ = Vec4(1.0f);
}

void Ui::onGuiFrame(World&) { guiClicks_.clear(); }

void Ui::onSceneUnloading(World&) {
    // Without its entry, a release after the unload clicks nothing and reaches no trigger.
    presses_.clear();
    guiClicks_.clear();
}

Ui& installUi(World& world, int screenWidth, int screenHeight) {
    if (Ui* existing = world.service<Ui>()) {
        // A repeated call only resizes the service, keeping its presses and recorded commands; a
        // refused size leaves the old one.
        existing->setScreenSize(screenWidth, screenHeight);
        return *existing;
    }
    return world.addService(std::make_unique<Ui>(world, screenWidth, screenHeight));
}

}  // namespace rf
