// The game's window under a virtual X server: screenshots checked by pixels at known places,
// and scripted input that takes the path a player's input takes. CTest runs this binary through
// scripts/with-xvfb.sh, which starts the server (or skips the binary when there is no Xvfb).

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "support/run_routefire.hpp"
#include "app/runtime.hpp"
#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/widgets/widgets.hpp"
#include "support/temp_dir.hpp"

// Immediate-mode calls at known GUI rectangles (top-left origin): the green texture, a texture
// with no file in red, and a button counting its presses in `pressed`.
class GuiMarks : public rf::Component {
public:
    int pressed = 0;
    void OnGuiDraw() override {
        rf::Gui::drawTexture(rf::Rect{100, 100, 80, 60}, "Green");
        rf::Gui::setColor({1, 0, 0, 1});
        rf::Gui::drawTexture(rf::Rect{300, 100, 80, 60}, "Unfiled");
        rf::Gui::setColor({1, 1, 1, 1});
        if (rf::Gui::button(rf::Rect{500, 100, 200, 80}, "Go")) ++pressed;
    }
    static void describe(rf::TypeBuilder<GuiMarks>& t) { t.field("pressed", &GuiMarks::pressed); }
};

namespace {

[[maybe_unused]] const bool registered = [] {
    rf::app::registerAppTypes(rf::TypeRegistry::global());
    rf::TypeRegistry::global().add<GuiMarks>("GuiMarks");
    return true;
}();

namespace fs = std::filesystem;
using rf::test::TempDir;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using rf::test::Outcome;
using rf::test::routefire;

struct Rgb {
    float r, g, b;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A decoded screenshot; pixels are read with a bottom-left origin, as the game's screen is.
class Picture {
public:
    explicit Picture(const std::string& path) {
        unsigned char* data = stbi_load(path.c_str(), &width_, &height_, &channels_, 3);
        if (data != nullptr) {
            pixels_.assign(data, data + std::size_t(width_) * std::size_t(height_) * 3);
            stbi_image_free(data);
        }
    }
    bool loaded() const { return !pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const {
        const std::size_t i = (std::size_t(height_ - 1 - y) * std::size_t(width_) + std::size_t(x)) * 3;
        return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f};
    }
    // Pixels in [x0, x1) x [y0, y1) whose every channel is at least `floor`.
    int countBright(int x0, int y0, int x1, int y1, float floor) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = at(x, y);
                if (c.r >= floor && c.g >= floor && c.b >= floor) ++n;
            }
        return n;
    }

private:
    int width_ = 0, height_ = 0, channels_ = 0;
    std::vector<unsigned char> pixels_;
};

::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, float tolerance = 3.0f / 255.0f) {
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

// Where a world point lands on the screen of the sample scene's camera (at (0, 1, -5), looking
// along +Z, 60 degrees of vertical field of view), bottom-left origin.
struct Pixel {
    int x, y;
};
Pixel project(float x, float y, float z) {
    const float rx = x, ry = y - 1.0f, rz = z + 5.0f;
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);
    const float aspect = float(kWidth) / float(kHeight);
    return {int(std::lround(kWidth * 0.5f * (1.0f + rx / rz / (t * aspect)))),
            int(std::lround(kHeight * 0.5f * (1.0f + ry / rz / t)))};
}

Rgb mix(const Rgb& a, const Rgb& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
            GTEST_FAIL() << "no X display: run this binary through scripts/with-xvfb.sh";
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The sample content, copied so the test can add its own texture files.
        fs::copy(fs::path(ROUTEFIRE_TEST_DIR) / "window/fixtures/content", dir.file("content"),
                 fs::copy_options::recursive);
        fs::create_directories(dir.file("content/textures"));
        const unsigned char green[4 * 3] = {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0};
        ASSERT_NE(stbi_write_png(dir.file("content/textures/green.png").c_str(), 2, 2, 3, green, 6), 0);
        dir.write("content/textures/broken.png", "this is not a picture\n");
    }

    // Runs `play` with a script over the sample content (or other flags), screenshot on close.
    Outcome play(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"play", "--prefs", dir.file("prefs.sqlite3"), "--size", "1280x720",
                                      "--script", dir.write("script.rfc", script), "--screenshot", shot()};
        bool content = false;
        for (const std::string& e : extra) content = content || e == "--content";
        if (!content) {
            args.push_back("--content");
            args.push_back(dir.file("content"));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return routefire(args);
    }
    std::string shot() const { return dir.file("shot.png"); }
    std::string log() const { return dir.read("routefire.log"); }

    TempDir dir;
};

TEST_F(WindowTest, TheSampleSceneIsDrawnWhereItsCameraSeesIt) {
    const Outcome r = play("frames 3\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p(shot());
    ASSERT_TRUE(p.loaded());
    ASSERT_EQ(p.width(), kWidth);
    ASSERT_EQ(p.height(), kHeight);
    const Rgb fog{0.2f, 0.4f, 0.6f};
    struct Case {
        const char* what;
        Pixel at;
        Rgb expected;
    };
    const Rgb blue{0.0f, 0.0f, 1.0f};
    // The fogged wall: distance to the sampled point decides how much fog it takes.
    const float wallDistance = std::sqrt(20.0f * 20.0f + 20.0f * 20.0f + 74.5f * 74.5f);
    const std::vector<Case> cases{
        {"the red box at the centre, the disabled one in front of it not drawn", project(0, 1, -0.5f), {1, 0, 0}},
        {"a texture multiplies the colour", project(-2.5f, 1, -0.5f), {0, 1, 0}},
        {"a file that is not a PNG leaves the plain colour", project(2.5f, 1, -0.5f), {1, 1, 0}},
        {"a missing texture leaves the plain colour", project(0, 2.6f, -0.5f), {1, 0, 1}},
        {"fog by distance", project(20, -19, 69.5f), mix(blue, fog, (wallDistance - 50.0f) / 50.0f)},
        {"nothing: the fog colour", {8, 8}, fog},
        {"nothing, top right", {kWidth - 8, kHeight - 8}, fog},
    };
    for (const Case& c : cases) EXPECT_TRUE(near(p.at(c.at.x, c.at.y), c.expected, 0.02f)) << c.what;
    // Each bad texture is reported once, by name.
    for (const char* file : {"textures/broken.png", "textures/nowhere.png"}) {
        const std::string l = log();
        const auto first = l.find(file);
        EXPECT_NE(first, std::string::npos) << file << " in\n" << l;
        EXPECT_EQ(l.find(file, first + 1), std::string::npos) << file << " reported twice in\n" << l;
    }
}

TEST_F(WindowTest, TheFirstSceneComesFromTheSettingsUnlessNamed) {
    // Sample has no widgets; the shipped widget sample draws its dark background everywhere.
    Outcome r = play("quit\n", {"--scene", "Nowhere"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("scene \"Nowhere\" failed to load"), std::string::npos) << r.err;
    r = play("get \"/Main Camera\" Camera fieldOfView\nquit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "60\n");
}

TEST_F(WindowTest, GuiCallsAreDrawnAndTheirButtonsTakeClicks) {
    // GUI (100, 100) from the top-left is (100, 620) from the bottom-left on a 720-pixel screen.
    const Outcome r = play("click 600 580\nframes 2\nget /Marks GuiMarks pressed\nquit\n", {"--scene", "GuiMarks"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n") << "the click inside the button's rectangle";
    Picture p(shot());
    ASSERT_TRUE(p.loaded());
    const Rgb sky{0, 0, 0};
    EXPECT_TRUE(near(p.at(140, 590), {0, 1, 0})) << "the texture";
    EXPECT_TRUE(near(p.at(90, 590), sky)) << "left of it";
    EXPECT_TRUE(near(p.at(340, 590), {1, 0, 0})) << "no file: the tint";
    // The button: a dark fill over the sky, a light frame, the caption's ink in the middle.
    const Rgb fill = p.at(510, 590);
    EXPECT_GT(fill.b, 0.05f);
    EXPECT_LT(fill.b, 0.4f);
    EXPECT_GT(p.countBright(500, 540, 700, 620, 0.8f), 100) << "frame and caption";
}

TEST_F(WindowTest, WithoutADisplayOrGl33TheWindowDoesNotOpenAndSaysWhy) {
    struct Case {
        const char* variable;
        const char* value;  // nullptr: unset
        const char* inError;
    };
    const std::vector<Case> cases{
        {"DISPLAY", nullptr, "cannot open a window: no display"},
        {"MESA_GL_VERSION_OVERRIDE", "3.1", "OpenGL 3.3"},
    };
    for (const Case& c : cases) {
        const char* before = std::getenv(c.variable);
        const std::string saved = before ? before : "";
        if (c.value) ::setenv(c.variable, c.value, 1);
        else ::unsetenv(c.variable);
        const Outcome r = play("quit\n");
        if (before) ::setenv(c.variable, saved.c_str(), 1);
        else ::unsetenv(c.variable);
        EXPECT_EQ(r.status, 2) << c.variable;
        EXPECT_EQ(r.out, "") << c.variable;
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << c.variable << ": " << r.err;
        EXPECT_FALSE(fs::exists(shot())) << "no window, no screenshot";
    }
}

// The shipped widget sample at the reference resolution (1280 x 720: scale 1).
class WidgetWindowTest : public WindowTest {
protected:
    Outcome playWidgets(const std::string& script) {
        return play(script, {"--content", ROUTEFIRE_CONTENT_DIR, "--scene", "WidgetSample"});
    }
};

TEST_F(WidgetWindowTest, ButtonsSliderAndFadedGroupAreDrawnInTheirColours) {
    const Outcome r = playWidgets("frames 2\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p(shot());
    ASSERT_TRUE(p.loaded());
    const Rgb background{0.1f, 0.12f, 0.16f};
    const Rgb button{0.2f, 0.5f, 0.9f};
    // The locked button: grey 0.5 tinted 0.6 and 60 % opaque as not interactable, in a group
    // at alpha 0.5, over the background.
    const Rgb locked = mix(background, {0.3f, 0.3f, 0.3f}, 0.6f * 0.5f);
    struct Case {
        const char* what;
        Pixel at;
        Rgb expected;
    };
    const std::vector<Case> cases{
        {"background", {20, 20}, background},
        {"button, left of its label", {640 - 100, 460}, button},
        {"slider fill up to the value 5 of 10", {420, 320}, {0.9f, 0.6f, 0.1f}},
        {"slider fill just below the middle", {630, 320}, {0.9f, 0.6f, 0.1f}},
        {"slider track past the value", {660, 320}, {0.3f, 0.3f, 0.3f}},
        {"faded, locked button", {640 - 120, 140}, locked},
    };
    for (const Case& c : cases) EXPECT_TRUE(near(p.at(c.at.x, c.at.y), c.expected, 0.02f)) << c.what;
    // The "+1" label's white ink, inside the button and nowhere beside it.
    EXPECT_GT(p.countBright(640 - 40, 460 - 25, 640 + 40, 460 + 25, 0.9f), 40);
    EXPECT_EQ(p.countBright(640 - 118, 460 - 38, 640 - 60, 460 + 38, 0.9f), 0);
}

TEST_F(WidgetWindowTest, TheSliderFillFollowsItsValue) {
    const Outcome r = playWidgets("slider /Canvas/VolumeSlider 8\nframes 2\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p(shot());
    ASSERT_TRUE(p.loaded());
    // 8 of 10 over 480 pixels from x 400: filled to 784.
    EXPECT_TRUE(near(p.at(775, 320), {0.9f, 0.6f, 0.1f}, 0.02f));
    EXPECT_TRUE(near(p.at(795, 320), {0.3f, 0.3f, 0.3f}, 0.02f));
}

TEST_F(WidgetWindowTest, AClickPressesTheButtonUnderItOnly) {
    struct Case {
        const char* what;
        std::string clicks;
        const char* count;
    };
    const std::vector<Case> cases{
        {"on the button", "click 640 460\n", "\"Count: 1\"\n"},
        {"twice", "click 640 460\nframes 2\nclick 600 480\n", "\"Count: 2\"\n"},
        {"beside it", "click 640 560\n", "\"Count: 0\"\n"},
        {"on the locked button", "click 640 140\n", "\"Count: 0\"\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = playWidgets(c.clicks + "frames 2\nget /Canvas/CountText Text text\nquit\n");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, c.count) << c.what;
    }
}

TEST_F(WidgetWindowTest, FingersTapButtonsAndDragSlidersEachOnTheirOwn) {
    struct Case {
        const char* what;
        std::string touches;
        const char* result;  // the count, then the slider's value
    };
    const std::vector<Case> cases{
        {"a tap on the button", "touch 640 460 down\nframes 1\ntouch 640 460 up\n", "\"Count: 1\"\n5\n"},
        {"a tap that slides off the button", "touch 640 460 down\nframes 1\ntouch 640 600 move\nframes 1\ntouch 640 600 up\n",
         "\"Count: 0\"\n5\n"},
        {"a drag along the slider", "touch 420 320 down\nframes 1\ntouch 880 320 move\nframes 1\ntouch 880 320 up\n",
         "\"Count: 0\"\n10\n"},
        {"one finger holds the slider while another taps the button",
         "touch 640 320 down 3\nframes 1\ntouch 640 460 down 4\nframes 1\ntouch 640 460 up 4\nframes 1\n"
         "touch 784 320 move 3\nframes 1\ntouch 784 320 up 3\n",
         "\"Count: 1\"\n8\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = playWidgets(c.touches +
                                      "frames 2\nget /Canvas/CountText Text text\nget /Canvas/VolumeSlider Slider value\nquit\n");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, c.result) << c.what;
    }
}

TEST_F(WidgetWindowTest, AResizedWindowKeepsTheLayout) {
    // At 640 x 360 the canvas scales by one half about the centre.
    const Outcome r = playWidgets("resize 640 360\nframes 2\nclick 320 230\nframes 2\nget /Canvas/CountText Text text\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "\"Count: 1\"\n");
    Picture p(shot());
    ASSERT_TRUE(p.loaded());
    ASSERT_EQ(p.width(), 640);
    EXPECT_TRUE(near(p.at(320 - 50, 230), {0.2f * 0.9f, 0.5f * 0.9f, 0.9f * 0.9f}, 0.02f))
        << "the button, hovered by the pointer that clicked it";
}

// Texts wider than their rectangle break between words and stay inside it.
TEST_F(WindowTest, TextsBreakBetweenWordsToTheirRectangle) {
    const Outcome r = play("frames 2\nquit\n", {"--scene", "WrappedText"});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p(shot());
    ASSERT_TRUE(p.loaded());
    // The sentence's box: x 440..840, y 310..610 (centre 640, 460).
    EXPECT_EQ(p.countBright(0, 310, 436, 610, 0.5f), 0) << "no ink left of the box";
    EXPECT_EQ(p.countBright(844, 310, kWidth, 610, 0.5f), 0) << "no ink right of the box";
    // Wrapped into several lines around the middle: ink above and below the centre line's band.
    EXPECT_GT(p.countBright(440, 500, 840, 610, 0.5f), 50) << "a line above the middle";
    EXPECT_GT(p.countBright(440, 310, 840, 420, 0.5f), 50) << "a line below the middle";
    // The short label that fits: one line, left-aligned at x 340, on its own row (y 160).
    EXPECT_GT(p.countBright(340, 140, 400, 180, 0.5f), 20) << "the label starts at its box's left edge";
    EXPECT_EQ(p.countBright(300, 185, 940, 210, 0.5f), 0) << "nothing wrapped onto a second line";
    // The single long word is drawn, centred on its box, on one row.
    EXPECT_GT(p.countBright(560, 45, 720, 75, 0.5f), 50) << "the long word";
}

// Light text casts a dark shadow, so that it reads over a bright view.
TEST_F(WindowTest, LightTextCastsADarkShadowOverABrightField) {
    const Outcome r = play("frames 2\nquit\n", {"--scene", "TextOverSky"});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p(shot());
    ASSERT_TRUE(p.loaded());
    EXPECT_TRUE(near(p.at(20, 20), {0.7f, 0.7f, 0.7f}, 0.02f)) << "the field";
    // The label's box: x 340..940, y 310..410. White ink, and dark pixels right below and
    // right of it (y grows upwards here) where the field would otherwise show.
    EXPECT_GT(p.countBright(340, 310, 940, 410, 0.95f), 200) << "the white ink";
    int shadow = 0;
    for (int y = 310; y < 410; ++y)
        for (int x = 340; x < 942; ++x)
            if (p.at(x, y).g < 0.4f && p.at(x - 2, y + 2).g > 0.95f) ++shadow;
    EXPECT_GT(shadow, 100) << "dark pixels just right of and below the ink";
}

// The range with keyboard and mouse: walk forward, turn, fire.
TEST_F(WidgetWindowTest, TheRangeIsWalkedAimedAndShotWithKeyboardAndMouse) {
    const Outcome r = play(
        "frames 5\nkey W down\nframes 40\nkey W up\nget /Player Transform position\n"
        "mouse 200 0\nframes 1\nget /Player Transform rotation\n"
        "click 640 360\nframes 5\nget /Hud/Ammo Text text\nquit\n",
        {"--content", ROUTEFIRE_CONTENT_DIR, "--scene", "FpsRange"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string position, rotation, ammo;
    std::getline(lines, position);
    std::getline(lines, rotation);
    std::getline(lines, ammo);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(position.c_str(), "[%f,%f,%f]", &x, &y, &z), 3) << position;
    EXPECT_GT(z, 1.0f) << "walked forward: " << position;
    ASSERT_EQ(std::sscanf(rotation.c_str(), "[%f,%f,%f]", &x, &y, &z), 3) << rotation;
    EXPECT_GT(y, 1.0f) << "the mouse moved right turned the view right: " << rotation;
    EXPECT_EQ(ammo, "\"29 / 120\"") << "one round fired";
}

// The range with a game controller: the left stick walks, the right one turns, the right
// trigger fires.
TEST_F(WidgetWindowTest, TheRangeIsPlayedWithAGameController) {
    const Outcome r = play(
        "frames 5\npad LeftStickY 1\nframes 40\npad LeftStickY 0\nget /Player Transform position\n"
        "pad RightStickX 1\nframes 20\npad RightStickX 0\nget /Player Transform rotation\n"
        "pad RightTrigger 1\nframes 2\npad RightTrigger 0\nframes 5\nget /Hud/Ammo Text text\n"
        "pad Nothing 1\n",
        {"--content", ROUTEFIRE_CONTENT_DIR, "--scene", "FpsRange"});
    EXPECT_EQ(r.status, 1) << "the unknown name fails its line";
    EXPECT_NE(r.err.find("no game controller input is named \"Nothing\""), std::string::npos) << r.err;
    std::istringstream lines(r.out);
    std::string position, rotation, ammo;
    std::getline(lines, position);
    std::getline(lines, rotation);
    std::getline(lines, ammo);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(position.c_str(), "[%f,%f,%f]", &x, &y, &z), 3) << position;
    EXPECT_GT(z, 1.0f) << "walked forward: " << position;
    EXPECT_NE(rotation, "[0,0,0]") << "turned";
    EXPECT_NE(ammo, "\"30 / 120\"") << "fired";
}

}  // namespace
