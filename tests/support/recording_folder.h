// The part of a test fixture that the tests which record and replay share:
// a new temporary folder for their files, and the library's messages kept
// in `messages`.  At the end any recording or replay is stopped, the message
// handler given back and the folder removed; the fixture's own resets come
// first.  Base is the fixture it extends (testing::Test, or one that starts
// the library).
#ifndef KELMOR_RECORDING_FOLDER_H
#define KELMOR_RECORDING_FOLDER_H

#include "kel_test_support.h"
#include "kelmor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

template <class Base>
class RecordingFolder : public Base {
protected:
    // prefix: the start of the folder's name.
    explicit RecordingFolder(const char *prefix) : prefix_(prefix) {}

    void SetUp() override {
        Base::SetUp();
        dir_ = make_temp_dir(prefix_);
        ASSERT_FALSE(dir_.empty());
        messages.clear();
        kel_set_message_handler(keep_message, &messages);
    }
    void TearDown() override {
        kel_set_message_handler(nullptr, nullptr);
        kel_record_stop();
        kel_replay_stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        Base::TearDown();
    }

    std::string path(const char *name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    std::string messages;

private:
    static void keep_message(const char *text, void *to) {
        *static_cast<std::string *>(to) += text;
    }

    const char *prefix_;
};

#endif
