/*
 * Loads scenes and prefabs from a directory that each test writes for itself, and checks either
 * the objects that come out or the place and text of the errors. The fixture registers the
 * component types and holds the directory and the World. parseScene, prefab and checkAll only read
 * and check content, while loadScene queues a switch that the next step carries out, so a test
 * steps the World before it looks for objects. The later tests push the limits: background
 * loading, links and special files, long prefab chains and very deep hierarchies.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/content_parser.hpp"
#include "core/instantiate.hpp"
#include "core/json_reader.hpp"
#include "test_components.hpp"

using namespace rf;
using namespace rf::test;
namespace fs = std::filesystem;

namespace {

// A throwaway content directory written by the test.
struct ContentDir {
    fs::path root;
    ContentDir() {
        // The process id keeps test programs that run at the same time apart, and the object's
        // address does so for two directories alive in one program.
        root = fs::temp_directory_path() / ("rf-content-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "resources");
        write("assets.json", R"({"clips": {"Click": {"length": 0.25}}})");
    }
    // Removes what lies under root only. Tests that make a folder beside it, such as those on
    // links, must remove that one themselves.
    ~ContentDir() { fs::remove_all(root); }
    // Makes the parent folders as needed and replaces a file that exists. The stream is a
    // temporary, so the file is closed, and its text written out, before the call returns.
    void write(const std::string& rel, const std::string& text) const {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    std::string dir() const { return root.string(); }
};

struct ClipKind {
    static constexpr const char* section = "clips";
};

struct Speaker : Component {
    AssetRef<ClipKind> clip;
    static void describe(TypeBuilder<Speaker>& t) { t.field("clip", &Speaker::clip); }
};

struct ContentTest : ::testing::Test {
    // The order of these members matters: they are destroyed from the last to the first, so the
    // World goes while its directory still exists and while the journal can still take entries
    // from Recorders that are being destroyed.
    ContentDir content;
    std::vector<std::string> journal;
    std::unique_ptr<World> world;
    void SetUp() override {
        registerTestTypes();
        TypeRegistry::global().add<Speaker>("Speaker");
        // The reference /Crate/Lid is written from the prefab's own root. Instances may have
        // another name or sit deeper in a scene and must still find their own Lid.
        content.write("resources/Props/Crate.prefab.json", R"({
            // comments are allowed
            "root": {"name": "Crate", "transform": {"position": [0, 1, 0]},
                     "components": [{"type": "Gadget", "fields": {"count": 3, "target": {"ref": "/Crate/Lid"}}}],
                     "children": [{"name": "Lid", "components": [{"type": "Listener"}]}]}})");
    }
    // Replaces the World of an earlier call, so references and object pointers taken from that one
    // are no longer valid. The new World is built before the old one is destroyed.
    World& makeWorld() {
        WorldOptions o;
        o.contentDir = content.dir();
        world = std::make_unique<World>(o);
        return *world;
    }
    // Writes the text to the same file each time, which is why the expected errors start with
    // scenes/Bad.scene.json. It also replaces the fixture's World. The parsed scene is thrown
    // away; only the errors count.
    std::vector<std::string> sceneErrors(const std::string& json) {
        content.write("scenes/Bad.scene.json", json);
        std::vector<std::string> errors;
        makeWorld().content().parseScene("Bad", errors);
        return errors;
    }
};

// An array nested `depth` deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// An object whose children nest `depth` deep.
std::string children(int depth) {
    // Wraps a leaf from the outside in: depth 2 gives N, N, Leaf. Each level adds two levels of
    // JSON nesting, an object and an array, so the JSON limit is reached at about half as many
    // children.
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// The hub refers to "gun" and /World/Gun before either has been read, so references can be set
// only once all objects are known. In overrides an empty path is the instance's root, and "Lid" is
// the name in the prefab even though the same override changes it to OpenLid.
const char* kGoodScene = R"({
  "objects": [
    {"id": "hub", "name": "Hub", "tag": "Hub", "layer": 3,
     "components": [{"type": "Gadget", "fields": {
         "speed": 2.5, "mode": "Run", "label": "hub", "turn": [0, 90, 0], "squad": [{"hp": 7}],
         "target": {"ref": "gun"}, "peer": {"ref": "/World/Gun", "component": "Gadget"},
         "prefab": "Props/Crate"}}]},
    {"name": "World", "children": [
       {"id": "gun", "name": "Gun", "active": false, "components": [{"type": "Gadget", "enabled": false}]},
       {"prefab": "Props/Crate", "name": "BigCrate", "transform": {"position": [5, 0, 0]},
        "overrides": [{"path": "", "component": "Gadget", "fields": {"count": 9, "peer": {"ref": "hub"}}},
                      {"path": "Lid", "name": "OpenLid", "active": false}]}
    ]},
    {"name": "Speaker", "components": [{"type": "Speaker", "fields": {"clip": "Click"}}]}
  ]})";

}  // namespace

TEST_F(ContentTest, ASceneLoadsWithReferencesPrefabInstancesAndOverrides) {
    content.write("scenes/Good.scene.json", kGoodScene);
    World& w = makeWorld();
    ASSERT_TRUE(w.loadScene("Good"));
    EXPECT_EQ(w.sceneName(), "") << "a scene switch waits for the end of the frame";
    w.step(0.1f);
    EXPECT_EQ(w.sceneName(), "Good");

    SceneObject* hub = w.find("/Hub");
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->tag(), "Hub");
    EXPECT_EQ(hub->layer(), 3);
    auto* g = hub->getComponent<Gadget>();
    EXPECT_EQ(g->speed, 2.5f);
    EXPECT_EQ(g->mode, Mode::Run);
    EXPECT_EQ(g->squad.at(0).hp, 7);
    // The angle has been through a quaternion and back, so it is compared with a tolerance, while
    // 2.5 is read back exactly.
    EXPECT_NEAR(quatToEuler(g->turn).y, 90.0f, 1e-3f);
    SceneObject* gun = w.find("/World/Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(g->target.get(), gun) << "reference by id";
    EXPECT_EQ(g->peer.get(), gun->getComponent<Gadget>()) << "reference by path to a component";
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_FALSE(gun->getComponent<Gadget>()->enabled());

    SceneObject* crate = w.find("/World/BigCrate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->transform().localPosition().x, 5.0f, 1e-6f);
    auto* cg = crate->getComponent<Gadget>();
    EXPECT_EQ(cg->count, 9) << "override over the prefab's value";
    EXPECT_EQ(cg->peer.get(), g) << "override references resolve in the scene";
    // The prefab refers to /Crate/Lid, but here neither name is left: the root is BigCrate and the
    // child OpenLid. The reference must follow the objects and not the names.
    SceneObject* lid = w.find("/World/BigCrate/OpenLid");
    ASSERT_NE(lid, nullptr);
    EXPECT_FALSE(lid->activeSelf());
    EXPECT_EQ(cg->target.get(), lid) << "the prefab's own reference points inside this instance";

    auto* speaker = w.find("/Speaker")->getComponent<Speaker>();
    ASSERT_NE(speaker->clip.data(), nullptr);
    EXPECT_EQ(speaker->clip.data()->meta["length"].get<float>(), 0.25f);
}

TEST_F(ContentTest, TemplatesSpawnAtTheirLayoutOrAtAPose) {
    content.write("scenes/Good.scene.json", kGoodScene);
    World& w = makeWorld();
    w.loadScene("Good");
    w.step(0.1f);
    auto* g = w.find("/Hub")->getComponent<Gadget>();
    SceneObject* parent = w.find("/World");
    // Moving the parent tells the two ways of placing apart: the prefab's own x of 0 becomes 0 +
    // 10 = 10 under it, while the y of 1 is unchanged.
    parent->transform().setPosition({10, 0, 0});

    SceneObject* a = w.spawn(g->prefab, parent);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_NEAR(a->transform().position().x, 10.0f, 1e-5f) << "local layout kept under the parent";
    EXPECT_NEAR(a->transform().position().y, 1.0f, 1e-5f);
    EXPECT_EQ(a->getComponent<Gadget>()->target.get(), w.find("/World/Crate/Lid"));

    SceneObject* b = w.spawn(g->prefab, Vec3(1, 2, 3), eulerToQuat({0, 180, 0}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_NEAR(b->transform().position().z, 3.0f, 1e-5f);
    EXPECT_NE(a->getComponent<Gadget>()->target.get(), b->getComponent<Gadget>()->target.get())
        << "each instance's references point into itself";
    // A template that cannot be loaded gives null and a log entry, so a caller of spawn has to
    // check the result.
    EXPECT_EQ(w.spawn(SpawnTemplate("Props/None", &w.content())), nullptr);
    EXPECT_TRUE(w.log().contains("template \"Props/None\" is not available"));
}

TEST_F(ContentTest, LoadErrorsNameTheFileAndTheJsonPath) {
    struct Case {
        std::string json;
        std::string expected;
    };
    const std::string f = "scenes/Bad.scene.json: ";
    // The numbers sit past a limit: 1e400 is beyond the largest double, about 1.8e308,
    // 18446744073709551615 is 2^64 - 1, and -2147483649 is one below the smallest 32-bit integer.
    // The very deep texts must end in an error and not in a stack overflow; where their path is
    // checked, only its start is expected.
    const std::vector<Case> cases = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         f + "/objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"sped": 1}}]}]})",
         f + "/objects/0/components/0/fields/sped: unknown field \"sped\" of Gadget"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"speed": "fast"}}]}]})",
         f + "/objects/0/components/0/fields/speed: expected float, got string"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Gadget", "fields": {"target": {"ref": "/X"}}}]}]}]})",
         f + "/objects/0/children/0/components/0/fields/target: dangling reference \"/X\""},
        {R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C", "components": [{"type": "Listener"},
            {"type": "Gadget", "fields": {"speed": true}}]}]}]})",
         f + "/objects/1/children/0/components/1/fields/speed: expected float, got bool"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"peer": {"ref": "/A", "component": "Listener"}}}]}]})",
         f + "/objects/0/components/0/fields/peer: \"/A\" has no component \"Listener\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"prefab": "../../etc/passwd"}}]}]})",
         f + "/objects/0/components/0/fields/prefab: resource path \"../../etc/passwd\" leaves the content directory"},
        {R"({"objects": [{"prefab": "../secret"}]})",
         f + "/objects/0/prefab: resource path \"../secret\" leaves the content directory"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Speaker", "fields": {"clip": "Boom"}}]}]})",
         f + "/objects/0/components/0/fields/clip: unknown asset \"Boom\" in section \"clips\""},
        {R"({"objects": [{"name": "A", "colour": 1}]})", f + "/objects/0/colour: unknown member \"colour\""},
        {R"({"objects": [{"name": "A", "layer": 40}]})", f + "/objects/0/layer: layer must be within 0..31"},
        {R"({"objects": [{"name": ""}]})", f + "/objects/0/name: an object needs a non-empty name"},
        {R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})", "duplicate object id \"x\""},
        {R"({"objects": [{"prefab": "Props/Crate", "overrides": [{"path": "Nope", "active": false}]}]})",
         f + "/objects/0/overrides/0/path: no object \"Nope\" in prefab \"Props/Crate\""},
        {R"({"objects": [ {"name": "A",} ]})", "scenes/Bad.scene.json: /: syntax error"},
        {R"({"things": []})", f + "/things: unknown member \"things\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"speed": 1e400}}]}]})",
         f + "/objects/0/components/0/fields/speed: number out of range: number overflow parsing '1e400'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"count": 18446744073709551615}}]}]})",
         f + "/objects/0/components/0/fields/count: integer out of range (whole numbers within 32 bits)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"count": -2147483649}}]}]})",
         f + "/objects/0/components/0/fields/count: integer out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"squad": )" + nested(100000) + "}}]}]}",
         f + "/objects/0/components/0/fields/squad/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
        {R"({"objects": [{"prefab": "Props/Crate", "overrides": [{"path": "", "component": "Gadget", "fields": {"squad": )" +
             nested(100000) + "}}]}]}",
         f + "/objects/0/overrides/0/fields/squad/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
        {R"({"objects": [)" + children(10000) + "]}", f + "/objects/0/children/0/children/0/children/0/children/0"},
        {R"({"objects": [)" + children(10000) + "]}", "nested deeper than 128 levels"},
        {"null", f + "/: a content file is a JSON object"},
        {"[]", f + "/: a content file is a JSON object"},
    };
    for (const Case& c : cases) {
        auto errors = sceneErrors(c.json);
        ASSERT_FALSE(errors.empty()) << c.json;
        bool found = false;
        // The expected text may be part of any of the errors, not just the first, which lets two
        // cases share one input: the 10000 children are checked for the path and for the limit.
        for (auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected: " << c.expected << "\n got: " << errors[0];
    }
}

// Paths find the first object of their name in a list of siblings, however long the list, both
// when the file is checked and when its references are set; a name that is not there is an error.
TEST_F(ContentTest, PathsFindTheFirstObjectOfTheirNameInShortAndLongSiblingLists) {
    // This is the number of fillers on each side of the two Dups, so the list inside Wide has 3 +
    // 2 + 3 = 8 or 40 + 2 + 40 = 82 objects.
    for (int siblings : {3, 40}) {
        SCOPED_TRACE(std::to_string(siblings) + " siblings");
        // Fillers, then two objects named "Dup" told apart by their count, then more fillers.
        const auto list = [siblings](const std::string& prefix) {
            // Each entry ends with a comma, the last one too, so the caller has to put another
            // object after the list or take the comma off.
            std::string s;
            for (int i = 0; i < siblings; ++i) s += R"({"name": ")" + prefix + std::to_string(i) + R"("},)";
            for (int count : {1, 2})
                s += R"({"name": "Dup", "components": [{"type": "Gadget", "fields": {"count": )" +
                     std::to_string(count) + "}}]},";
            for (int i = 0; i < siblings; ++i) s += R"({"name": ")" + prefix + "Late" + std::to_string(i) + R"("},)";
            return s;
        };
        // The same name is used at both levels, among the roots and inside Wide, so a lookup that
        // starts in the wrong list would find a Dup with the wrong parent.
        const std::string holder =
            R"({"name": "Holder", "components": [{"type": "Gadget", "fields": {"target": {"ref": "/Wide/Dup"},
                "peer": {"ref": "/Dup", "component": "Gadget"}}}]})";
        std::string scene = "{\"objects\": [" + list("R") + R"({"name": "Wide", "children": [)" + list("C");
        scene.pop_back();
        scene += "]}, " + holder + "]}";
        content.write("scenes/Wide.scene.json", scene);
        World& w = makeWorld();
        std::vector<std::string> errors;
        auto desc = w.content().parseScene("Wide", errors);
        ASSERT_NE(desc, nullptr) << (errors.empty() ? "" : errors[0]);
        // Builds the scene at once, unlike loadScene, so no step is needed before the lookups.
        w.switchToScene(*desc);
        auto* g = w.find("/Holder")->getComponent<Gadget>();
        ASSERT_NE(g->target.get(), nullptr);
        EXPECT_EQ(g->target->parent(), w.find("/Wide"));
        EXPECT_EQ(g->target->getComponent<Gadget>()->count, 1) << "the first child named Dup";
        ASSERT_NE(g->peer.get(), nullptr);
        EXPECT_EQ(g->peer->object().parent(), nullptr);
        EXPECT_EQ(g->peer->count, 1) << "the first root named Dup";

        std::string dangling = scene;
        // Both paths are 9 characters long, and only the one reference is changed, so exactly one
        // error is expected.
        dangling.replace(dangling.find("/Wide/Dup"), 9, "/Wide/Nop");
        errors = sceneErrors(dangling);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("dangling reference \"/Wide/Nop\""), std::string::npos) << errors[0];
    }
}

// A scene's objects are parsed while its file is read; the result is that of parsing the whole
// document first: the same objects, the same errors in the same order.
TEST_F(ContentTest, ObjectsParsedWhileReadingGiveWhatTheWholeDocumentGives) {
    // The inputs aim at places where reading early could differ: an "objects" member that comes
    // twice or is followed by a number, a syntax error after good objects, and members named
    // "objects" that are not the scene's own list, inside "x" or inside a child.
    const std::vector<std::string> scenes = {
        R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"count": 2}}]},
                        {"prefab": "Props/Crate"}, {"name": "B", "children": [{"name": "C"}]}]})",
        R"({"objects": [{"name": ""}, 5, {"name": "X", "bogus": 1}], "extra": 1})",
        R"({"objects": [{"name": "First"}, {"name": ""}], "objects": [{"name": "Second"}, {"nope": 1}]})",
        R"({"objects": [{"name": "Gone"}], "objects": 3})",
        R"({"objects": [{"name": ""}, {"name": "A"} )",
        R"({"objects": [{"name": "A"}, {"name": "B", "transform": {"position": [1e400, 0, 0]}}]})",
        R"({"x": {"objects": [1]}, "objects": [{"name": "A", "children": [{"name": "B", "objects": []}]}]})",
        R"({"objects": [{"id": "k", "name": "A"}, {"id": "k", "name": "B"}]})",
        R"({"objects": []})",
        R"([{"name": "A"}])",
    };
    makeWorld();
    const std::string file = "scenes/Bad.scene.json";
    for (const std::string& text : scenes) {
        SCOPED_TRACE(text);
        content.write(file, text);
        std::vector<std::string> streamed, names;
        if (auto d = world->content().parseScene("Bad", streamed))
            for (auto& r : d->roots) names.push_back(r->name);

        std::vector<std::string> whole, wholeNames;
        // The other way round the same text: the whole document becomes a JSON value first, and
        // then a ContentParser goes over it.
        auto j = readJson(text, file, whole);
        if (j.is_null()) {
            if (whole.empty()) whole.push_back(file + ": /: a content file is a JSON object");
        } else {
            PrefabMemo memo;
            ContentParser parser(world->content(), file, {}, memo);
            SceneDesc d;
            if (parser.parseFile(j, d, false, {})) {
                for (auto& r : d.roots) wholeNames.push_back(r->name);
            } else {
                whole = parser.errors();
            }
        }
        EXPECT_EQ(streamed, whole);
        EXPECT_EQ(names, wholeNames);
    }
}

TEST_F(ContentTest, AFailedLoadKeepsTheCurrentScene) {
    content.write("scenes/Good.scene.json", kGoodScene);
    World& w = makeWorld();
    w.loadScene("Good");
    w.step(0.1f);
    // The failure is known at the call and nothing is queued: the step that follows, which would
    // carry out a switch, leaves Good in place.
    EXPECT_FALSE(w.loadScene("Missing"));
    EXPECT_FALSE(w.loadScene("../Good"));
    w.step(0.1f);
    EXPECT_EQ(w.sceneName(), "Good");
    EXPECT_NE(w.find("/Hub"), nullptr);
    EXPECT_TRUE(w.log().contains("\"Missing\" failed to load"));
}

TEST_F(ContentTest, PrefabsIncludingThemselvesAreRejected) {
    content.write("resources/Loop.prefab.json", R"({"root": {"name": "L", "children": [{"prefab": "Loop"}]}})");
    std::vector<std::string> errors;
    EXPECT_EQ(makeWorld().content().prefab("Loop", errors), nullptr);
    ASSERT_FALSE(errors.empty());
    // The text "includes itself" sets this apart from the error for chains that are merely too
    // deep.
    EXPECT_NE(errors[0].find("includes itself"), std::string::npos) << errors[0];
}

TEST_F(ContentTest, UnloadingDestroysTheSceneButKeepsPersistentObjects) {
    content.write("scenes/One.scene.json", R"({"objects": [{"name": "Keep"}, {"name": "Drop", "children": [{"name": "Kid"}]}]})");
    content.write("scenes/Two.scene.json", R"({"objects": [{"name": "New"}]})");
    World& w = makeWorld();
    w.loadScene("One");
    w.step(0.1f);
    // A Recorder writes entries such as "drop:Deactivate" into the fixture's journal, which lets
    // the test see the order of events across objects.
    auto attach = [&](const char* path, const char* label) {
        w.find(path)->addComponent<Recorder>(&journal, label);
    };
    attach("/Keep", "keep");
    attach("/Drop", "drop");
    attach("/Drop/Kid", "kid");
    w.makePersistent(w.find("/Keep"));
    // Throws away the entries from attaching, so that what follows comes from the change of scene.
    journal.clear();
    w.loadScene("Two");
    w.step(0.1f);
    EXPECT_EQ(w.sceneName(), "Two");
    EXPECT_NE(w.find("/Keep"), nullptr);
    EXPECT_NE(w.find("/New"), nullptr);
    EXPECT_EQ(w.find("/Drop"), nullptr);
    std::vector<std::string> unload;
    for (auto& j : journal)
        if ((j.rfind("drop", 0) == 0 || j.rfind("kid", 0) == 0) &&
            (j.find("Deactivate") != std::string::npos || j.find("Destroyed") != std::string::npos))
            unload.push_back(j);
    // The whole subtree is deactivated, parent first, before any part of it is destroyed, so
    // during Deactivate neither of the two has been destroyed yet.
    EXPECT_EQ(unload, (std::vector<std::string>{"drop:Deactivate", "kid:Deactivate", "drop:Destroyed", "kid:Destroyed"}));
}

TEST_F(ContentTest, AsyncLoadReportsProgressAndSwitchesOnTheMainThread) {
    std::string objects;
    // Each count is the object's own index, so finding 299 on O299 at the end shows that the last
    // of the 300 objects has come through.
    for (int i = 0; i < 300; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                   R"(", "components": [{"type": "Gadget", "fields": {"count": )" + std::to_string(i) + "}}]}";
    content.write("scenes/Big.scene.json", R"({"objects": [)" + objects + "]}");
    content.write("scenes/Small.scene.json", R"({"objects": [{"name": "Old"}]})");
    World& w = makeWorld();
    w.loadScene("Small");
    w.step(0.1f);
    auto load = w.loadSceneAsync("Big");
    EXPECT_FALSE(load->isDone());
    float last = 0.0f;
    // Bounds the wait: 20000 frames of at least 0.5 ms make 10 seconds, after which a load that
    // never ends fails the test instead of hanging it.
    int frames = 0;
    // Frames are far quicker than parsing: give the loader real time between them.
    while (!load->isDone() && frames < 20000) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        const float p = load->progress.load();
        EXPECT_GE(p, last) << "progress never goes back";
        EXPECT_LE(p, 1.0f);
        last = p;
        // Looked up before the step, because the step is where the switch happens; after it the
        // old scene may be gone.
        EXPECT_NE(w.find("/Old"), nullptr) << "the old scene lives until the switch";
        w.step(1.0f / 60);
        ++frames;
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed.load());
    EXPECT_EQ(load->progress.load(), 1.0f);
    EXPECT_EQ(w.sceneName(), "Big");
    EXPECT_EQ(w.find("/Old"), nullptr);
    EXPECT_EQ(w.find("/O299")->getComponent<Gadget>()->count, 299);

    auto bad = w.loadSceneAsync("Nope");
    for (int i = 0; i < 20000 && !bad->isDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        w.step(1.0f / 60);
    }
    EXPECT_TRUE(bad->failed.load());
    EXPECT_EQ(w.sceneName(), "Big");
}

TEST_F(ContentTest, UnreferencedAssetsAreFreed) {
    content.write("scenes/S.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Speaker", "fields": {"clip": "Click"}}]}]})");
    content.write("scenes/Empty.scene.json", R"({"objects": []})");
    World& w = makeWorld();
    w.loadScene("S");
    w.step(0.1f);
    EXPECT_EQ(w.content().assets().loadedCount(), 1u);
    EXPECT_EQ(w.freeUnreferencedAssets(), 0u) << "still referenced by the speaker";
    w.loadScene("Empty");
    w.step(0.1f);
    // Returns the number of assets freed. That it is 1 here shows that destroying the speaker
    // gives up the reference but leaves the asset loaded until this call.
    EXPECT_EQ(w.freeUnreferencedAssets(), 1u);
    EXPECT_EQ(w.content().assets().loadedCount(), 0u);
}

TEST_F(ContentTest, CheckAllReportsEveryBrokenFile) {
    content.write("scenes/Good.scene.json", kGoodScene);
    content.write("scenes/Bad.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    content.write("resources/Broken.prefab.json", R"({"root": {"name": "B", "layer": "x"}})");
    content.write("notes.json", "{}");
    auto errors = makeWorld().content().checkAll();
    // The errors come in the order of their paths, notes.json, then resources, then scenes, and
    // the good scene and the fixture's Crate add none. notes.json is reported although it is valid
    // JSON.
    ASSERT_EQ(errors.size(), 3u) << (errors.empty() ? "" : errors[0]);
    EXPECT_NE(errors[0].find("notes.json"), std::string::npos);
    EXPECT_NE(errors[1].find("resources/Broken.prefab.json: /root/layer"), std::string::npos);
    EXPECT_NE(errors[2].find("scenes/Bad.scene.json: /objects/0/components/0/type"), std::string::npos);
}

// A linked file is reported under the name it has inside the content directory, not where its
// target lives; a link leading out of the content is refused, whatever it points at.
TEST_F(ContentTest, CheckAllNamesLinkedFilesByTheirPlaceInTheContent) {
    // Lies beside the content directory, so links to it lead outside, and the fixture does not
    // remove it.
    const fs::path shared = content.root.string() + "-shared";
    fs::create_directories(shared);
    std::ofstream(shared / "Good.scene.json") << kGoodScene;
    std::ofstream(shared / "Bad.scene.json") << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    fs::create_symlink(shared / "Good.scene.json", content.root / "scenes/Linked.scene.json");
    fs::create_symlink(shared / "Bad.scene.json", content.root / "scenes/LinkedBad.scene.json");
    auto errors = makeWorld().content().checkAll();
    // Removed before the first ASSERT, which would leave the test at once and skip this.
    fs::remove_all(shared);
    ASSERT_EQ(errors.size(), 2u) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(errors[0].rfind("scenes/Linked.scene.json: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("scenes/LinkedBad.scene.json: ", 0), 0u) << errors[1];
    for (const std::string& e : errors) EXPECT_NE(e.find("leads outside the content directory"), std::string::npos) << e;
}

namespace {
// Counts its constructions: checking content must build none (it runs on the loader thread,
// and constructors are free to touch the World).
struct Watched : Component {
    static inline int constructed = 0;
    int hp = 0;
    Ref<Gadget> gadget;
    Watched() { ++constructed; }
    static void describe(TypeBuilder<Watched>& t) {
        t.field("hp", &Watched::hp);
        t.field("gadget", &Watched::gadget);
    }
};
// A Gadget in C++ only: registered without naming Gadget as its base.
struct Gizmo : Gadget {
    static void describe(TypeBuilder<Gizmo>&) {}
};
}  // namespace

TEST_F(ContentTest, CheckingAnswersTypeQuestionsFromTheDescriptionWithoutBuildingComponents) {
    TypeRegistry::global().add<Watched>("Watched");
    TypeRegistry::global().add<Gizmo>("Gizmo");
    struct Case {
        const char* targetType;
        const char* ref;
        const char* error;  // "" when it loads
    };
    // A reference without "component" takes a component that fits the field's type, Gadget; with
    // it, the named one must be there and must fit as well. That is why Listener fails both ways
    // although the object has one.
    const std::vector<Case> cases = {
        {"Gadget", R"({"ref": "/T"})", ""},
        {"Gizmo", R"({"ref": "/T"})", ""},
        {"Gizmo", R"({"ref": "/T", "component": "Gizmo"})", ""},
        {"Listener", R"({"ref": "/T"})", "\"/T\" has no component of the referenced type"},
        {"Listener", R"({"ref": "/T", "component": "Listener"})", "\"/T\" has no component \"Listener\""},
        {"Watched", R"({"ref": "/T"})", "\"/T\" has no component of the referenced type"},
    };
    for (const Case& c : cases) {
        Watched::constructed = 0;
        content.write("scenes/Refs.scene.json", std::string(R"({"objects": [{"name": "T", "components": [{"type": ")") +
                                                    c.targetType + R"("}]}, {"name": "W", "components": [{"type": "Watched", "fields": {"hp": 3, "gadget": )" +
                                                    c.ref + "}}]}]}");
        World& w = makeWorld();
        std::vector<std::string> errors;
        auto scene = w.content().parseScene("Refs", errors);
        // Checked before switchToScene, which does build a Watched and raises the count.
        EXPECT_EQ(Watched::constructed, 0) << c.targetType << " " << c.ref;
        if (*c.error == '\0') {
            ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0]);
            w.switchToScene(*scene);
            EXPECT_EQ(w.find("/W")->getComponent<Watched>()->hp, 3);
            EXPECT_NE(w.find("/W")->getComponent<Watched>()->gadget.get(), nullptr) << c.targetType;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.targetType << " " << c.ref;
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        }
    }
}

// A chain Chain/0 -> Chain/1 -> ... -> Chain/(length-1), each placing the next.
void writePrefabChain(const ContentDir& content, int length) {
    // Length 3 writes Chain/0 placing Chain/1, which places Chain/2, which has no children. A
    // longer chain written over a shorter one is complete again, since the old last file is
    // replaced by one that places the next.
    for (int i = 0; i < length; ++i) {
        const std::string next = i + 1 < length ? R"(, "children": [{"prefab": "Chain/)" + std::to_string(i + 1) + "\"}]" : "";
        content.write("resources/Chain/" + std::to_string(i) + ".prefab.json",
                      R"({"root": {"name": "L)" + std::to_string(i) + "\"" + next + "}}");
    }
}

TEST_F(ContentTest, PrefabChainsStopAtTheDepthLimitWithAnErrorNamingTheFile) {
    const int limit = static_cast<int>(ContentLibrary::kMaxPrefabDepth);
    // The limit counts the prefabs in the chain, the first included: exactly this many must still
    // load.
    writePrefabChain(content, limit);
    std::vector<std::string> errors;
    EXPECT_NE(makeWorld().content().prefab("Chain/0", errors), nullptr) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());

    // One more level, and a chain long enough to overflow the stack when followed by recursion.
    for (int length : {limit + 1, 4000}) {
        SCOPED_TRACE(length);
        writePrefabChain(content, length);
        errors.clear();
        EXPECT_EQ(makeWorld().content().prefab("Chain/0", errors), nullptr);
        ASSERT_FALSE(errors.empty());
        // The error names the last prefab allowed, the one that places the first too many. With a
        // limit of 3, Chain/2 would be named for placing Chain/3. Both lengths must give the same
        // text, however much of the chain is left below.
        const std::string last = "resources/Chain/" + std::to_string(limit - 1) + ".prefab.json: /root/children/0/prefab: "
                                 "prefab \"Chain/" + std::to_string(limit) + "\" is nested deeper than " +
                                 std::to_string(limit) + " prefabs";
        EXPECT_NE(errors[0].find(last), std::string::npos) << errors[0];
    }
}

TEST_F(ContentTest, APrefabPlacedManyTimesIsParsedOncePerLoad) {
    // As many levels as may nest, each placing the next twice: 2^15 uses of the bottom prefab.
    const int levels = static_cast<int>(ContentLibrary::kMaxPrefabDepth) - 1;
    // Files D/0 to D/(levels - 1) place the next one twice, and the bottom file below ends the
    // chain, which makes levels + 1 prefabs, the most that may nest.
    for (int i = 0; i < levels; ++i) {
        const std::string next = R"({"prefab": "D/)" + std::to_string(i + 1) + "\"}";
        content.write("resources/D/" + std::to_string(i) + ".prefab.json",
                      R"({"root": {"name": "L", "children": [)" + next + ", " + next + "]}}");
    }
    content.write("resources/D/" + std::to_string(levels) + ".prefab.json", R"({"root": {"name": "Bottom"}})");
    content.write("scenes/Diamond.scene.json", R"({"objects": [{"prefab": "D/0"}, {"prefab": "D/0", "name": "Again"}]})");
    World& w = makeWorld();
    std::vector<std::string> errors;
    EXPECT_NE(w.content().parseScene("Diamond", errors), nullptr) << (errors.empty() ? "" : errors[0]);
    // One for the scene and levels + 1 for D/0 down to the bottom. The second root and the second
    // child of each prefab add nothing.
    EXPECT_EQ(w.content().filesParsed(), static_cast<std::size_t>(1 + levels + 1));

    // check-content parses each file with its own prefabs: linear in files as well.
    const std::size_t before = w.content().filesParsed();
    EXPECT_TRUE(w.content().checkAll().empty());
    // A loose upper bound: with levels at 15 it is 3 * 17 * 17 = 867, while parsing at every use
    // would come to tens of thousands.
    EXPECT_LE(w.content().filesParsed() - before, static_cast<std::size_t>(3 * (levels + 2) * (levels + 2)));
}

TEST_F(ContentTest, OnlyRegularFilesInsideTheContentDirectoryAreRead) {
    content.write("scenes/Good.scene.json", kGoodScene);
    content.write("scenes/Other.scene.json", R"({"objects": [{"name": "O"}]})");
    const fs::path outside = content.root.parent_path() / (content.root.filename().string() + "-outside");
    fs::create_directories(outside / "Props");
    std::ofstream(outside / "Out.scene.json") << R"({"objects": [{"name": "Secret"}]})";
    std::ofstream(outside / "Props" / "Far.prefab.json") << R"({"root": {"name": "Far"}})";
    // Opening a FIFO for reading waits until someone opens it for writing, so a loader that opened
    // it before looking at its type would hang here.
    ASSERT_EQ(::mkfifo((content.root / "scenes/Pipe.scene.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", content.root / "scenes/Zero.scene.json");
    fs::create_symlink(outside / "Out.scene.json", content.root / "scenes/Escape.scene.json");
    // Here the folder is the link, and Far.prefab.json below it is a regular file. The whole path
    // has to be resolved to see that it leads outside.
    fs::create_symlink(outside / "Props", content.root / "resources/Linked");
    fs::create_symlink("Other.scene.json", content.root / "scenes/Alias.scene.json");  // stays inside
    // This scene is itself a regular file inside; what is refused is the prefab it places, and the
    // error names that file.
    content.write("scenes/UsesFar.scene.json", R"({"objects": [{"prefab": "Linked/Far"}]})");
    struct Case {
        const char* scene;
        const char* error;  // nullptr: it loads
    };
    const std::vector<Case> cases = {
        {"Pipe", "scenes/Pipe.scene.json: /: cannot be read: not a regular file"},
        {"Zero", "scenes/Zero.scene.json: /: cannot be read: leads outside the content directory (to /dev/zero)"},
        {"Escape", "scenes/Escape.scene.json: /: cannot be read: leads outside the content directory"},
        {"UsesFar", "resources/Linked/Far.prefab.json: /: cannot be read: leads outside the content directory"},
        {"Alias", nullptr},
    };
    World& w = makeWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> errors;
        auto scene = w.content().parseScene(c.scene, errors);
        if (c.error == nullptr) {
            EXPECT_NE(scene, nullptr) << (errors.empty() ? "" : errors[0]);
            continue;
        }
        EXPECT_EQ(scene, nullptr);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    // check-content reports each of them and still checks every other file.
    content.write("scenes/Huge.scene.json", R"({"objects": [{"name": "A", "layer": 1e400}]})");
    const auto errors = w.content().checkAll();
    auto has = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("scenes/Pipe.scene.json: /: cannot be read: not a regular file"));
    EXPECT_TRUE(has("scenes/Zero.scene.json: /: cannot be read: leads outside"));
    EXPECT_TRUE(has("scenes/Escape.scene.json: /: cannot be read: leads outside"));
    EXPECT_TRUE(has("scenes/UsesFar.scene.json: /objects/0/prefab: in prefab \"Linked/Far\""));
    EXPECT_TRUE(has("scenes/Huge.scene.json: /objects/0/layer: number out of range"));
    EXPECT_FALSE(has("Good.scene.json"));
    EXPECT_FALSE(has("Alias.scene.json"));
    // Pipe, Zero, Escape, UsesFar and Huge give one each. The linked folder gets no entry of its
    // own.
    EXPECT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
    fs::remove_all(outside);
}

TEST_F(ContentTest, TheDeepestHierarchyTheLimitsAllowLoadsStepsAndUnloads) {
    // Each prefab as deep as its file may nest, placing the next at its bottom, as many as may
    // nest: every recursion over the hierarchy (parse, build, activate, step, destroy) runs at
    // its deepest (the sanitizer build's larger frames included).
    const int prefabs = static_cast<int>(ContentLibrary::kMaxPrefabDepth);
    // Each object level costs two JSON levels, its braces and its children array; the 2 taken off
    // leaves room for the file's outer object and the node at the bottom. With a limit of 128 this
    // is 62, and the file nests 1 + 62 * 2 + 1 = 126 deep.
    const int levels = static_cast<int>(kMaxJsonDepth) / 2 - 2;
    for (int p = 0; p < prefabs; ++p) {
        std::string node = p + 1 < prefabs ? R"({"prefab": "Deep/)" + std::to_string(p + 1) + "\"}" : R"({"name": "End"})";
        // Wraps from the inside out, so the node that places the next prefab, or End, ends up at
        // the bottom.
        for (int d = 0; d < levels; ++d) node = R"({"name": "N", "children": [)" + node + "]}";
        content.write("resources/Deep/" + std::to_string(p) + ".prefab.json", R"({"root": )" + node + "}");
    }
    content.write("scenes/Deep.scene.json", R"({"objects": [{"prefab": "Deep/0"}]})");
    content.write("scenes/Empty.scene.json", R"({"objects": []})");
    World& w = makeWorld();
    ASSERT_TRUE(w.loadScene("Deep")) << (w.log().lines().empty() ? "" : w.log().lines().back());
    // The first step carries out the switch; the second runs with the whole hierarchy in place.
    w.step(0.02f);
    w.step(0.02f);
    const SceneObject* o = w.roots().empty() ? nullptr : w.roots().front().get();
    int depth = 0;
    // Every object here has at most one child, so following the first one visits the whole chain.
    while (o != nullptr && !o->children().empty()) {
        o = o->children().front().get();
        ++depth;
    }
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "End");
    // The node that places a prefab becomes that prefab's root, so a join adds no level: 2 prefabs
    // of 3 levels would give 6 steps down from the root to End.
    EXPECT_EQ(depth, prefabs * levels);
    ASSERT_TRUE(w.loadScene("Empty"));
    w.step(0.02f);
    EXPECT_TRUE(w.roots().empty());
}
