// libFuzzer target: arbitrary bytes replayed as a recording.  Checking and
// replaying must never crash, leak or trip a sanitizer; a file that the check
// accepts must replay to its end without an error; and what a recorder
// writes while it replays, the replay's note given to it, must itself be a
// recording that the check accepts, with the same note.
#include "fuzz_start.h"
#include "kelmor.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string input_path;
std::string output_path;
std::string messages;

void keep_message(const char *text, void *) { messages += text; }

// Enough for any file that libFuzzer's -max_len lets through to end.
const int kMaxUpdates = 5000;

}  // namespace

void fuzz_target_start() {
    const char *tmp = std::getenv("TMPDIR");
    const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    const std::string stem = dir + "/kelmor-fuzz-recording-" + std::to_string(getpid());
    input_path = stem + "-in.rec";
    output_path = stem + "-out.rec";
    kel_set_message_handler(keep_message, nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > INT_MAX) return 0;
    std::FILE *file = std::fopen(input_path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    if (kel_init() != 0) std::abort();
    kel_set_catch_taps(size % 2 == 0 ? 1 : 0);
    kel_set_hat_directions(size % 3 == 0 ? 1 : 0);
    messages.clear();
    if (kel_replay_start(input_path.c_str()) != 0) {
        // Refused: with a message, and nothing replayed.
        if (messages.empty() || kel_replay_active() != 0) std::abort();
        return 0;
    }
    if (!messages.empty()) std::abort();
    const bool has_note = kel_replay_note() != nullptr;
    const std::string note = has_note ? kel_replay_note() : "";
    if (kel_record_start(output_path.c_str()) != 0) std::abort();
    if (has_note && kel_record_note(note.c_str()) != 0) {
        std::fprintf(stderr, "the replay's note was refused: %s", messages.c_str());
        std::abort();
    }
    int updates = 0;
    for (; updates < kMaxUpdates && kel_replay_active() == 1; ++updates) {
        kel_update();
        while (kel_next_pressed() != KEL_UNUSED) {
        }
        while (kel_next_char() != 0) {
        }
    }
    kel_replay_stop();
    if (kel_record_stop() != 0 || !messages.empty()) {
        std::fprintf(stderr, "%s", messages.c_str());
        std::abort();
    }
    if (kel_init() != 0) std::abort();
    if (kel_replay_start(output_path.c_str()) != 0) {
        std::fprintf(stderr, "the recorder's own file was refused: %s", messages.c_str());
        std::abort();
    }
    if ((kel_replay_note() != nullptr) != has_note || (has_note && note != kel_replay_note())) {
        std::fprintf(stderr, "the note did not come back as it was\n");
        std::abort();
    }
    kel_replay_stop();
    return 0;
}
