// Pads that come and go on the real SDL 1.2, headless: pads made of FIFOs
// that speak the Linux joystick API's 8-byte records, listed in
// SDL_JOYSTICK_DEVICE, and the library's own device watch (inotify and its
// thread).  Classic SDL 1.2 opens such a FIFO as a joystick of 2 axes and 2
// buttons named by its path; sdl12-compat takes none, and the test is
// skipped there.
#include "kel_test_support.h"
#include "kelmor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A pad: a FIFO at path with a writer on it (SDL's open of a FIFO without
// one blocks until one comes).  Made under another name and moved into
// place, so that SDL never finds it without its writer.
class FifoPad {
public:
    explicit FifoPad(std::string path) : path_(std::move(path)) {}
    ~FifoPad() { pull(); }
    FifoPad(const FifoPad &) = delete;
    FifoPad &operator=(const FifoPad &) = delete;

    bool plug() {
        const std::string making = path_ + ".new";
        if (mkfifo(making.c_str(), 0600) != 0) return false;
        fd_ = open(making.c_str(), O_RDWR | O_CLOEXEC);
        return fd_ >= 0 && rename(making.c_str(), path_.c_str()) == 0;
    }
    // Stops writing and removes the FIFO.
    void pull() {
        if (fd_ < 0) return;
        unlink(path_.c_str());
        close(fd_);
        fd_ = -1;
    }
    // One event record: type 1 a button, 2 an axis.
    void send(uint8_t type, uint8_t number, int16_t value) {
        const uint16_t v = static_cast<uint16_t>(value);
        const unsigned char record[8] = {0,
                                         0,
                                         0,
                                         0,
                                         static_cast<unsigned char>(v & 0xFF),
                                         static_cast<unsigned char>(v >> 8),
                                         type,
                                         number};
        ASSERT_EQ(write(fd_, record, sizeof record), 8);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Player 1's binding on joystick 1's button 1, player 2's on joystick 2's
// button 0.
const int32_t kPlayer1 = 0, kPlayer2 = 1;

class HotplugFifo : public testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("kelmor-fifo-pads-");
        ASSERT_FALSE(dir_.empty());
        first_ = std::make_unique<FifoPad>((dir_ / "js0").string());
        second_ = std::make_unique<FifoPad>((dir_ / "js1").string());
    }
    void TearDown() override {
        kel_set_joystick_hotplug(0);
        sdl_.reset();
        unsetenv("SDL_JOYSTICK_DEVICE");
        first_.reset();
        second_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // SDL and the library started with both FIFOs' paths listed; false
    // (and the test skipped) on an SDL that reads joysticks through SDL2.
    bool start() {
        const std::string listed = first_->path() + ":" + second_->path();
        setenv("SDL_JOYSTICK_DEVICE", listed.c_str(), 1);
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        EXPECT_TRUE(sdl_->ok()) << SDL_GetError();
        // sdl12-compat calls itself 1.2.50 and later.
        if (SDL_Linked_Version()->patch >= 50) return false;
        EXPECT_EQ(kel_init(), 0);
        EXPECT_EQ(kel_add_binding(kPlayer1, KELJ1_BUTTON1), 0);
        EXPECT_EQ(kel_add_binding(kPlayer2, KELJ2_BUTTON0), 0);
        return true;
    }

    // Updates at about 200 a second until done() holds, at most `most`
    // updates (two seconds); the number of updates it took, or -1.
    template <class Done>
    int updates_until(Done done, int most = 400) {
        for (int n = 1; n <= most; ++n) {
            kel_update();
            if (done()) return n;
            SDL_Delay(5);
        }
        return -1;
    }

    fs::path dir_;
    std::unique_ptr<FifoPad> first_, second_;
    std::unique_ptr<SdlSession> sdl_;
};

#define START_OR_SKIP() \
    if (!start()) GTEST_SKIP() << "this SDL takes no FIFO as a joystick"

// A listed FIFO that is not there at start: found once it is, released when
// it is pulled out while held, joystick 1 again when it comes back.
TEST_F(HotplugFifo, APadThatComesAfterStartLeavesAndComesBack) {
    START_OR_SKIP();
    kel_set_joystick_hotplug(1);
    kel_update();
    EXPECT_EQ(kel_joystick_name(0), nullptr);
    ASSERT_TRUE(first_->plug());
    const int found = updates_until([] { return kel_joystick_name(0) != nullptr; });
    ASSERT_GT(found, 0);
    EXPECT_LE(found, 20);
    EXPECT_EQ(kel_joysticks_changed(), 1);
    EXPECT_EQ(std::string(kel_joystick_name(0)), first_->path());
    first_->send(1, 1, 1);
    ASSERT_GT(updates_until([] { return kel_pressed(kPlayer1) == 1; }), 0);

    first_->pull();
    ASSERT_GT(updates_until([] { return kel_state(KELJ1_BUTTON1) == 0; }), 0);
    EXPECT_EQ(kel_joystick_name(0), nullptr);
    for (int i = 1; i <= 5; ++i) {
        kel_update();
        EXPECT_EQ(kel_state(KELJ1_BUTTON1), -i);
    }

    ASSERT_TRUE(first_->plug());
    ASSERT_GT(updates_until([] { return kel_joystick_name(0) != nullptr; }), 0);
    first_->send(1, 1, 1);
    ASSERT_GT(updates_until([] { return kel_pressed(kPlayer1) == 1; }), 0);
}

// Two pads; the first leaves while both hold a button: player 2's pad stays
// joystick 2, and the first comes back as joystick 1.
TEST_F(HotplugFifo, TheFirstOfTwoPadsLeavesAndPlayerTwoKeepsJoystickTwo) {
    ASSERT_TRUE(first_->plug());
    ASSERT_TRUE(second_->plug());
    START_OR_SKIP();
    kel_set_joystick_hotplug(1);
    ASSERT_EQ(std::string(kel_joystick_name(0)), first_->path());
    ASSERT_EQ(std::string(kel_joystick_name(1)), second_->path());
    first_->send(1, 1, 1);
    second_->send(1, 0, 1);
    ASSERT_GT(updates_until([] { return kel_held(kPlayer1) == 1 && kel_held(kPlayer2) == 1; }), 0);

    first_->pull();
    ASSERT_GT(updates_until([] { return kel_joystick_name(0) == nullptr; }), 0);
    EXPECT_EQ(kel_state(kPlayer1), 0);
    EXPECT_EQ(std::string(kel_joystick_name(1)), second_->path());
    EXPECT_EQ(kel_joystick_of_device(0), 1);
    // What SDL reports after the reopen: a FIFO tells nothing on an open,
    // so the button it held reads released until it reports again.
    EXPECT_EQ(kel_state(kPlayer2), 0);
    second_->send(1, 0, 1);
    ASSERT_GT(updates_until([] { return kel_pressed(kPlayer2) == 1; }), 0);

    ASSERT_TRUE(first_->plug());
    ASSERT_GT(updates_until([] { return kel_joystick_name(0) != nullptr; }), 0);
    EXPECT_EQ(std::string(kel_joystick_name(0)), first_->path());
    EXPECT_EQ(std::string(kel_joystick_name(1)), second_->path());
    first_->send(1, 1, 1);
    ASSERT_GT(updates_until([] { return kel_pressed(kPlayer1) == 1; }), 0);
}

// Classic SDL 1.2's restart of its joysticks closes only every other open
// one; a rescan must leave no joystick, and no device, open behind it.
TEST_F(HotplugFifo, RescansLeaveNothingOpenBehind) {
    ASSERT_TRUE(first_->plug());
    ASSERT_TRUE(second_->plug());
    START_OR_SKIP();
    const auto open_files = [] {
        int n = 0;
        for (const auto &entry : fs::directory_iterator("/proc/self/fd"))
            n += entry.exists() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(kel_rescan_joysticks(), 0);
    const int before = open_files();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(kel_rescan_joysticks(), 0);
    EXPECT_EQ(open_files(), before);
    EXPECT_EQ(std::string(kel_joystick_name(0)), first_->path());
    EXPECT_EQ(std::string(kel_joystick_name(1)), second_->path());
}

TEST_F(HotplugFifo, WithHotplugOffAPadPulledOutIsReleased) {
    ASSERT_TRUE(first_->plug());
    START_OR_SKIP();
    first_->send(1, 1, 1);
    first_->send(2, 0, -32767);
    ASSERT_GT(updates_until([] { return kel_held(kPlayer1) == 1; }), 0);
    EXPECT_EQ(kel_held(KELJ1_LEFT), 1);
    SDL_Joystick *const opened = kel_joysticks[0];
    first_->pull();
    ASSERT_GT(updates_until([] { return kel_state(KELJ1_BUTTON1) == 0; }), 0);
    EXPECT_EQ(kel_state(KELJ1_LEFT), 0);
    EXPECT_EQ(kel_joysticks_changed(), 1);
    // SDL itself still reads it held; the library no longer reads it.
    EXPECT_EQ(SDL_JoystickGetButton(opened, 1), 1);
    EXPECT_EQ(kel_joysticks[0], opened);
    EXPECT_EQ(SDL_NumJoysticks(), 1);
    for (int i = 1; i <= 5; ++i) {
        kel_update();
        EXPECT_EQ(kel_state(KELJ1_BUTTON1), -i);
    }
    // A pad that comes is not looked for until the game rescans.
    ASSERT_TRUE(first_->plug());
    EXPECT_EQ(updates_until([] { return kel_joystick_name(0) != nullptr; }, 60), -1);
    EXPECT_EQ(kel_rescan_joysticks(), 0);
    EXPECT_EQ(std::string(kel_joystick_name(0)), first_->path());
}

}  // namespace
