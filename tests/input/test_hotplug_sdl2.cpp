// Pads that come and go under sdl12-compat, the SDL 1.2 interface over SDL2:
// the test attaches SDL2 virtual joysticks itself, through the SDL2 that
// sdl12-compat loaded, and looks at what the library gets through the 1.2
// interface.  Skipped on classic SDL 1.2, which loads no SDL2.
//
// What holds there, as measured (sdl12-compat 1.2.60 over SDL2 2.26): a pad
// attached after start appears after a restart of the joystick subsystem
// (kel_rescan_joysticks), under SDL2's name for it, and its presses arrive.
// sdl12-compat's restart restarts SDL2's joysticks too, which removes
// virtual ones, unless something else holds SDL2's joystick subsystem: the
// test holds it, as the owner of a virtual pad must.  A pad that leaves is
// released by SDL2 itself (its buttons read up, its axes centred, and
// sdl12-compat passes the releases on as events), while sdl12-compat keeps
// listing it until the next restart: the library sees no removal, so the
// pad's name stays until a rescan.
#include "kel_test_support.h"
#include "kelmor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The parts of SDL2's interface the test uses, with SDL2's signatures.
struct VirtualDesc {  // SDL_VirtualJoystickDesc, version 1
    Uint16 version, type, naxes, nbuttons, nhats, vendor_id, product_id, padding;
    Uint32 button_mask, axis_mask;
    const char *name;
    void *userdata;
    void *callbacks[6];
};
struct Sdl2 {
    void *library = nullptr;
    int (*init_subsystem)(Uint32) = nullptr;
    void (*quit_subsystem)(Uint32) = nullptr;
    int (*attach)(const VirtualDesc *) = nullptr;
    int (*detach)(int) = nullptr;
    void *(*open)(int) = nullptr;
    void (*close)(void *) = nullptr;
    int (*set_button)(void *, int, Uint8) = nullptr;
    int (*set_axis)(void *, int, Sint16) = nullptr;

    template <class F>
    bool find(F *function, const char *name) {
        *function = reinterpret_cast<F>(dlsym(library, name));
        return *function != nullptr;
    }
    bool load() {
        library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        return library != nullptr && find(&init_subsystem, "SDL_InitSubSystem") &&
               find(&quit_subsystem, "SDL_QuitSubSystem") &&
               find(&attach, "SDL_JoystickAttachVirtualEx") &&
               find(&detach, "SDL_JoystickDetachVirtual") && find(&open, "SDL_JoystickOpen") &&
               find(&close, "SDL_JoystickClose") &&
               find(&set_button, "SDL_JoystickSetVirtualButton") &&
               find(&set_axis, "SDL_JoystickSetVirtualAxis");
    }
};

const Uint32 kSdl2Joysticks = 0x200;  // SDL_INIT_JOYSTICK, the same in SDL2
const int32_t kPlayer1 = 0, kPlayer2 = 1;

// A virtual pad of 2 axes and 12 buttons; SDL2's device index of it and its
// SDL2 handle, through which the test moves it.
struct VirtualPad {
    int device = -1;
    void *handle = nullptr;
};

class HotplugSdl2 : public testing::Test {
protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        if (!sdl2_.load()) GTEST_SKIP() << "no SDL2 behind this SDL 1.2";
        ASSERT_EQ(sdl2_.init_subsystem(kSdl2Joysticks), 0);
        ASSERT_EQ(kel_init(), 0);
        ASSERT_EQ(kel_add_binding(kPlayer1, KELJ1_BUTTON3), 0);
        ASSERT_EQ(kel_add_binding(kPlayer2, KELJ2_BUTTON3), 0);
        kel_set_group_joystick1(0);
    }
    void TearDown() override {
        if (sdl2_.library != nullptr) {
            for (VirtualPad *pad : {&a_, &b_})
                if (pad->handle != nullptr) sdl2_.close(pad->handle);
            sdl2_.quit_subsystem(kSdl2Joysticks);
        }
        sdl_.reset();
    }

    void attach(VirtualPad *pad, const char *name) {
        VirtualDesc desc{};
        desc.version = 1;
        desc.type = 1;  // SDL_JOYSTICK_TYPE_GAMECONTROLLER
        desc.naxes = 2;
        desc.nbuttons = 12;
        desc.name = name;
        pad->device = sdl2_.attach(&desc);
        ASSERT_GE(pad->device, 0);
        pad->handle = sdl2_.open(pad->device);
        ASSERT_NE(pad->handle, nullptr);
    }

    std::string name_of(int32_t joystick) {
        const char *name = kel_joystick_name(joystick);
        return name != nullptr ? name : "(none)";
    }

    Sdl2 sdl2_;
    VirtualPad a_, b_;
    std::unique_ptr<SdlSession> sdl_;
};

TEST_F(HotplugSdl2, ARescanFindsVirtualPadsAndAPadThatLeavesIsReleased) {
    kel_update();
    EXPECT_EQ(kel_joystick_name(0), nullptr);
    attach(&a_, "virtual pad A");
    // sdl12-compat lists a joystick only from its next start.
    EXPECT_EQ(SDL_NumJoysticks(), 0);
    ASSERT_EQ(kel_rescan_joysticks(), 0);
    kel_update();
    EXPECT_EQ(kel_joysticks_changed(), 1);
    EXPECT_EQ(name_of(0), "virtual pad A");
    sdl2_.set_button(a_.handle, 3, 1);
    sdl2_.set_axis(a_.handle, 0, -20000);
    kel_update();
    EXPECT_EQ(kel_state(kPlayer1), 1);
    EXPECT_EQ(kel_state(KELJ1_LEFT), 1);

    // A second pad takes joystick 2; the first stays joystick 1, held.
    attach(&b_, "virtual pad B");
    ASSERT_EQ(kel_rescan_joysticks(), 0);
    kel_update();
    EXPECT_EQ(name_of(0), "virtual pad A");
    EXPECT_EQ(name_of(1), "virtual pad B");
    sdl2_.set_button(b_.handle, 3, 1);
    kel_update();
    EXPECT_EQ(kel_state(kPlayer2), 1);
    // SDL2 reports the held button again after the reopen.
    EXPECT_EQ(kel_state(kPlayer1), 3);
    EXPECT_EQ(kel_state(KELJ1_LEFT), 3);

    // A leaves while held: SDL2 releases what it held.
    sdl2_.close(a_.handle);
    a_.handle = nullptr;
    ASSERT_EQ(sdl2_.detach(a_.device), 0);
    kel_update();
    EXPECT_EQ(kel_state(kPlayer1), 0);
    EXPECT_EQ(kel_state(KELJ1_LEFT), 0);
    kel_update();
    EXPECT_EQ(kel_state(kPlayer1), -1);
    // sdl12-compat still lists it: its name stays until a rescan.
    EXPECT_EQ(name_of(0), "virtual pad A");
    ASSERT_EQ(kel_rescan_joysticks(), 0);
    kel_update();
    EXPECT_EQ(kel_joystick_name(0), nullptr);
    EXPECT_EQ(name_of(1), "virtual pad B");
    EXPECT_EQ(kel_joystick_of_device(0), 1);
    EXPECT_EQ(kel_state(kPlayer1), -2);
    EXPECT_EQ(kel_state(kPlayer2), 4);
}

}  // namespace
