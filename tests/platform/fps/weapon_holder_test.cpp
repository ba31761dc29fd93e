// WeaponHolder: the weapon drawn first, switching with its holster and draw times, later
// selections winning, stopping, the off-hand throw flags and switching from the input record.

#include "core/reflection.hpp"
#include "fps_test_util.hpp"

namespace rf::test {
namespace {

// Owns sequences the way the game's mission controller does.
struct SequenceOwner : Component {};

// Each test starts with three weapons, a 0.3 s holster, a 0.5 s draw and one frame already run, so
// weapon 0 is in hand and Ready. A full switch therefore takes 0.8 s, and the waits in the tests
// are picked to fall on one side or the other of these times.
class WeaponHolderTest : public FpsTest {
protected:
    WeaponHolderTest() {
        ground();
        rig = makePlayer({0, 0, 0}, {GunSetup{"Pistol"}, GunSetup{"AK47"}, GunSetup{"RPGLauncher"}});
        rig.holder->holsterTime = 0.3f;
        rig.holder->drawTime = 0.5f;
        // A component on another object runs the switches, so the holder is not the owner of those
        // sequences. The tests on stopping and on competing selections depend on this.
        owner = world.createObject("Controller")->addComponent<SequenceOwner>();
        // The first weapon is drawn during this frame, so tests that read the state at once need
        // it.
        frames(1);
    }
    // Which weapon objects are active, e.g. "010".
    std::string shown() const {
        // One character per slot in index order. Each slot's object is dereferenced, so use this
        // only while all the weapons still exist.
        std::string s;
        for (std::size_t i = 0; i < rig.holder->weapons.size(); ++i)
            s += rig.holder->weaponObject(static_cast<int>(i))->activeSelf() ? '1' : '0';
        return s;
    }
    void select(int index, bool offHand = false, bool endOffHand = false) {
        // The state has already changed when this returns, so tests can check for Holstering or
        // Drawing without running a frame.
        owner->startSequence(rig.holder->selectWeapon(index, offHand, endOffHand));
    }
    PlayerRig rig;
    SequenceOwner* owner = nullptr;
};

TEST_F(WeaponHolderTest, TheFirstWeaponIsDrawnAndTheOthersHidden) {
    EXPECT_EQ(rig.holder->currentIndex(), 0);
    EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(rig.holder->indexOf("RPGLauncher"), 2);
    EXPECT_EQ(rig.holder->indexOf("Knife"), -1);

    PlayerRig other = makePlayer({3, 0, 0}, {GunSetup{"Pistol"}});
    // firstWeapon is read in the holder's first frame, not in makePlayer, so it can still be set
    // here. Index 4 with a single weapon leaves the hand empty, hides that weapon and logs one
    // line.
    other.holder->firstWeapon = 4;
    frames(1);
    EXPECT_EQ(other.holder->currentIndex(), -1);
    EXPECT_EQ(other.holder->state(), WeaponState::Empty);
    EXPECT_FALSE(other.holder->weaponObject(0)->activeSelf());
    EXPECT_EQ(logLines("firstWeapon 4 is not a weapon"), 1);
}

TEST_F(WeaponHolderTest, ASwitchHolstersThenDrawsOverItsTimes) {
    struct Case {
        float holster;
        float draw;
    };
    int from = 0;
    // Each case starts from the weapon the last one drew: 0 to 1, 1 to 2, then 2 back to 0. The
    // case with no holster time skips the Holstering checks.
    for (const Case c : {Case{0.3f, 0.5f}, Case{0.1f, 0.8f}, Case{0.0f, 0.2f}}) {
        SCOPED_TRACE(c.holster);
        rig.holder->holsterTime = c.holster;
        rig.holder->drawTime = c.draw;
        const int to = (from + 1) % 3;
        // Later waits are worked out from this moment, so an overshoot in one wait is not added to
        // the next. For 0.3 and 0.5 the checks fall near 0.25 s (Holstering), 0.35 s (Drawing),
        // 0.75 s (still Drawing) and 0.85 s (Ready).
        const float start = now();
        select(to);
        if (c.holster > 0) {
            EXPECT_EQ(rig.holder->state(), WeaponState::Holstering);
            seconds(c.holster - 0.05f);
            EXPECT_EQ(rig.holder->state(), WeaponState::Holstering);
            EXPECT_EQ(rig.holder->currentIndex(), from) << "the old weapon is still in hand";
            EXPECT_TRUE(rig.holder->weaponObject(from)->activeSelf());
        }
        seconds(start + c.holster + 0.05f - now());
        EXPECT_EQ(rig.holder->state(), WeaponState::Drawing);
        EXPECT_EQ(rig.holder->currentIndex(), to);
        EXPECT_TRUE(rig.holder->weaponObject(to)->activeSelf());
        EXPECT_FALSE(rig.holder->weaponObject(from)->activeSelf());
        seconds(start + c.holster + c.draw - 0.05f - now());
        EXPECT_EQ(rig.holder->state(), WeaponState::Drawing);
        seconds(0.1f);
        EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
        from = to;
    }
}

TEST_F(WeaponHolderTest, SelectingTheWeaponInHandChangesNothing) {
    select(0);
    // Checked before any frame runs, so even a brief Holstering state would fail here.
    EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
    frames(1);
    EXPECT_EQ(shown(), "100");
}

TEST_F(WeaponHolderTest, TheLatestSelectionWinsWhoeverStartedTheFirst) {
    select(1);
    seconds(0.1f);
    // The second selection comes 0.1 s into the first one's holstering and runs on the holder,
    // while the first runs on the owner. Two seconds is enough for both, so a first switch that
    // carried on would show up as weapon 1.
    rig.holder->startSequence(rig.holder->selectWeapon(2, false, false));
    seconds(2);
    EXPECT_EQ(rig.holder->currentIndex(), 2);
    EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
    EXPECT_EQ(shown(), "001");
}

TEST_F(WeaponHolderTest, StoppingASwitchLeavesTheWeaponThatShows) {
    select(1);
    seconds(0.1f);
    // At 0.1 s the old weapon is still out, so the holder settles on index 0. The long wait that
    // follows gives the owner's sequence time to finish if it had not been cut off.
    rig.holder->StopAllSequences();
    EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
    seconds(2);
    EXPECT_EQ(rig.holder->currentIndex(), 0) << "the switch owned by another component is dropped too";
    EXPECT_EQ(shown(), "100");

    select(1);
    seconds(0.4f);  // drawing the new one
    // At 0.4 s the 0.3 s holster is over and weapon 1 already shows, so stopping keeps the new
    // weapon and ends the draw early as Ready.
    rig.holder->StopAllSequences();
    seconds(1);
    EXPECT_EQ(rig.holder->currentIndex(), 1);
    EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
    EXPECT_EQ(shown(), "010");
}

TEST_F(WeaponHolderTest, AnIndexWithoutAWeaponIsRefusedWithALine) {
    world.destroy(rig.holder->weaponObject(2));
    frames(1);
    // One past the end, below zero, and a valid slot whose object was destroyed above. All three
    // must be turned down in the same way.
    for (int bad : {3, -1, 2}) {
        SCOPED_TRACE(bad);
        // The log keeps earlier lines, so each pass compares with its own starting count.
        const int before = logLines("cannot select weapon");
        select(bad);
        seconds(1);
        EXPECT_EQ(logLines("cannot select weapon"), before + 1);
        EXPECT_EQ(rig.holder->currentIndex(), 0);
        EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
    }
}

TEST_F(WeaponHolderTest, TheOffHandFlagsLowerAndRaiseWithoutHolstering) {
    // Without flags, selecting the weapon in hand does nothing. With offHand set it is lowered
    // over the holster time, so 0.35 s is just past the 0.3 s needed.
    select(0, true, false);
    EXPECT_EQ(rig.holder->state(), WeaponState::Holstering);
    seconds(0.35f);
    EXPECT_EQ(rig.holder->state(), WeaponState::Lowered);
    EXPECT_EQ(rig.holder->currentIndex(), 0) << "a lowered weapon is still the one in hand";
    rig.input().firePress = true;
    frames(1);
    rig.input().firePress = false;
    EXPECT_EQ(rig.guns[0]->shotsFired(), 0) << "a lowered weapon does not fire";

    // Ending the off-hand action may bring up a different weapon from the one lowered. It goes
    // straight to Drawing, and 0.55 s is just past the 0.5 s draw.
    select(1, false, true);
    EXPECT_EQ(rig.holder->state(), WeaponState::Drawing);
    EXPECT_EQ(shown(), "010") << "raising needs no holster time";
    seconds(0.55f);
    EXPECT_EQ(rig.holder->state(), WeaponState::Ready);
}

TEST_F(WeaponHolderTest, TheRecordsSelectPressesSwitchWeapons) {
    // Holds the given record field for a single frame, so it counts as one press, then waits 1 s.
    // That outlasts the 0.8 s switch, so the next press finds the holder Ready.
    const auto press = [&](auto field) {
        rig.input().*field = true;
        frames(1);
        rig.input().*field = false;
        seconds(1);
    };
    press(&FpsInput::selectNextPress);
    EXPECT_EQ(rig.holder->currentIndex(), 1);
    press(&FpsInput::selectNextPress);
    press(&FpsInput::selectNextPress);
    EXPECT_EQ(rig.holder->currentIndex(), 0) << "wraps around";
    press(&FpsInput::selectPrevPress);
    EXPECT_EQ(rig.holder->currentIndex(), 2);
    // The numbered presses count from one, so the second weapon is index 1.
    press(&FpsInput::selectWeap2Press);
    EXPECT_EQ(rig.holder->currentIndex(), 1);
    press(&FpsInput::selectWeap9Press);
    EXPECT_EQ(rig.holder->currentIndex(), 1) << "no ninth weapon";
    // With this off the same press that worked above is ignored.
    rig.holder->switchFromInput = false;
    press(&FpsInput::selectNextPress);
    EXPECT_EQ(rig.holder->currentIndex(), 1);
}

TEST_F(WeaponHolderTest, TheBoundSelectWeaponRunsAsTheHoldersOwnSequence) {
    const MethodInfo* m = rig.holder->typeInfo()->findMethod("SelectWeapon");
    ASSERT_NE(m, nullptr);
    // Called through reflection, the method starts the sequence on the holder itself and needs no
    // owner. The switch is under way at once, and stopping it during the holster keeps weapon 0.
    m->call(*rig.holder, {Value{2}, Value{false}, Value{false}});
    EXPECT_EQ(rig.holder->state(), WeaponState::Holstering);
    rig.holder->StopAllSequences();
    seconds(1);
    EXPECT_EQ(rig.holder->currentIndex(), 0);
}

}  // namespace
}  // namespace rf::test
