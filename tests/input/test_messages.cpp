// Where the library's messages go: the game's handler, byte for byte, or
// standard output, flushed after each message.
#include "kel_test_support.h"
#include "kelmor.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

// Allocation seam: this program's kel_realloc replaces the library's, so a
// case can make the next allocation fail.
namespace {
// Read by kel_realloc below. A case that sets it must clear it again, or later allocations in the
// library fail too; TearDown clears it in case one stops early.
bool fail_allocations = false;
}

// With the flag up it returns null and leaves the old block as it was, just as realloc does when
// it fails. C linkage lets the name match the library's.
extern "C" void *kel_realloc(void *ptr, size_t size) {
    return fail_allocations ? nullptr : std::realloc(ptr, size);
}

namespace {

// Holds one string per handler call, so a message split in two, or two run together, would show.
struct Received {
    std::vector<std::string> texts;
};

void record(const char *text, void *data) {
    Received *received = static_cast<Received *>(data);
    received->texts.push_back(text);
}

class Messages : public testing::Test {
protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
    }
    void TearDown() override {
        // The handler's data is a local of the case, gone by now, so a later message must not
        // reach it.
        kel_set_message_handler(nullptr, nullptr);
        fail_allocations = false;
    }
    std::unique_ptr<SdlSession> sdl_;
};

// A stream over a fixed text, for the reader's messages.
struct TextStream {
    std::string text;
    size_t pos = 0;
};

int SDLCALL text_read(SDL_RWops *rw, void *ptr, int size, int num) {
    TextStream &s = *static_cast<TextStream *>(rw->hidden.unknown.data1);
    // Serves one byte per call; a request of another shape gets 0, the same answer as the end of
    // the text.
    if (size != 1 || num != 1 || s.pos == s.text.size()) return 0;
    *static_cast<char *>(ptr) = s.text[s.pos++];
    return 1;
}

int32_t read_text(const std::string &text) {
    TextStream s{text};
    SDL_RWops *rw = SDL_AllocRW();
    // Only read is set, so the reader must not seek or close through this stream. SDL_FreeRW then
    // frees just the struct, and s outlives it.
    rw->read = text_read;
    rw->hidden.unknown.data1 = &s;
    const int32_t result = kel_read_config(rw, kel_default_button_names, kel_default_group_names);
    SDL_FreeRW(rw);
    return result;
}

int32_t write_tables() {
    SDL_RWops *rw = SDL_RWFromFile(
#ifdef _WIN32
        "NUL",
#else
        "/dev/null",
#endif
        "wb");
    const int32_t result = kel_write_config(rw, kel_default_button_names, kel_default_group_names);
    SDL_RWclose(rw);
    return result;
}

TEST_F(Messages, TheHandlerGetsTheExactBytesOfEveryMessage) {
    // 256 letters are too many for a word, while KELCONFIG_ plus 245 letters makes 255 and must
    // come back whole. Each call runs twice, so it must give the same messages again after a
    // kel_init.
    const struct {
        const char *kind;
        std::function<void()> call;
        std::vector<std::string> texts;  // one per handler call
    } cases[] = {
        {"start-up before SDL",
         [] {
             // SDL is started again at once, since the cases after this one need it.
             SDL_Quit();
             kel_init();
             SDL_Init(SDL_INIT_VIDEO);
         },
         {"Kelmor: SDL not inited yet"}},
        {"an illegal code to add",
         [] { kel_add_binding(0, 5); },
         {"Kelmor: illegal button addid 5"}},
        {"a nameless code to add",
         [] { kel_add_binding(0, -1); },
         {"Kelmor: input code -1 has no name\n"}},
        {"a negative user button",
         [] { kel_add_binding(-3, KELK_a); },
         {"Kelmor: illegal user button -3\n"}},
        {"a full row",
         [] {
             // KEL_MAX_BINDINGS calls fill the row in silence and the one extra gives the message.
             for (int k = 0; k < KEL_MAX_BINDINGS + 1; ++k) kel_add_binding(4, KELK_a);
         },
         {"Kelmor: too many buttons in user button 4\n"}},
        {"a binding position",
         [] { kel_set_binding(0, 9, KELK_a); },
         {"Kelmor: illegal binding position 9\n"}},
        {"a binding code", [] { kel_set_binding(0, 0, 7); }, {"Kelmor: illegal binding code 7\n"}},
        {"a nameless binding code",
         [] { kel_set_binding(0, 0, -298); },
         {"Kelmor: input code -298 has no name\n"}},
        {"a table size", [] { kel_resize_groups(-2); }, {"Kelmor: illegal table size -2\n"}},
        {"no memory",
         [] {
             fail_allocations = true;
             // The flag covers this one call, so the kel_init before the second run gets its
             // memory.
             kel_add_binding(100, KELK_a);
             fail_allocations = false;
         },
         {"Kelmor: out of memory\n"}},
        {"an unknown threshold direction", [] { kel_set_threshold(0, 1, 3); }, {"unknown axis: 3"}},
        {"a word too long",
         [] { read_text(std::string(256, 'w') + "\n"); },
         {"Kelmor: too long line read"}},
        {"a threshold key",
         [] { read_text("KELCONFIG_X = 1\n"); },
         {"Kelmor: invalid KELCONFIG: KELCONFIG_X"}},
        {"a long argument is never cut",
         [] { read_text("KELCONFIG_" + std::string(245, 'x') + " 1\n"); },
         {"Kelmor: invalid KELCONFIG: KELCONFIG_" + std::string(245, 'x')}},
        {"what a save cannot hold",
         [] {
             // Written straight into the table, as kel_add_binding refuses a code without a name.
             // In the group the entry 40, counted from 0 as entry 2, is the one reported.
             kel_bindings[1][0] = -2;
             kel_set_group(0, KELK_a, KELK_b, 40, KELK_c);
             write_tables();
         },
         {"Kelmor: binding -2 of user button 1 has no name: not saved\n",
          "Kelmor: group 0 names no input or user button in entry 2: not saved\n"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(kel_init(), 0);
        Received received;
        kel_set_message_handler(record, &received);
        const std::string printed = printed_by(c.call);
        kel_set_message_handler(nullptr, nullptr);
        EXPECT_EQ(received.texts, c.texts);
        EXPECT_EQ(printed, "");  // nothing reached standard output

        // Without a handler the same bytes go to standard output.
        ASSERT_EQ(kel_init(), 0);
        // Standard output shows no borders between calls, so the texts are compared as one string.
        std::string joined;
        for (const std::string &text : c.texts) joined += text;
        EXPECT_EQ(printed_by(c.call), joined);
    }
}

TEST_F(Messages, EventFilterMessageGoesToTheHandler) {
    SDL_Event odd{};
    // 44 - 32 = 12, the number of SDL_QUIT, so the event's bit lands on the quit bit where the
    // shift wraps.
    odd.type = 44;  // passes SDL 1.2's quit mask, whose shift wraps at 32
    ASSERT_EQ(SDL_PushEvent(&odd), 0);
    SDL_Event probe[2];
    // Peeking leaves the event queued for kel_update to find.
    if (SDL_PeepEvents(probe, 2, SDL_PEEKEVENT, SDL_QUITMASK) != 1)
        GTEST_SKIP() << "this SDL does not return type 44 for the quit mask";
    Received received;
    kel_set_message_handler(record, &received);
    EXPECT_EQ(printed_by([] { kel_update(); }), "");
    EXPECT_EQ(received.texts, std::vector<std::string>{"Kelmor: Broken event filter?"});
}

TEST_F(Messages, DataIsPassedThroughAndANullHandlerRestoresPrinting) {
    Received first, second;
    kel_set_message_handler(record, &first);
    kel_add_binding(0, 1);
    kel_set_message_handler(record, &second);  // the latest handler and its data count
    kel_add_binding(0, 2);
    EXPECT_EQ(first.texts, std::vector<std::string>{"Kelmor: illegal button addid 1"});
    EXPECT_EQ(second.texts, std::vector<std::string>{"Kelmor: illegal button addid 2"});

    // Without a handler the data pointer is ignored: second keeps its single text.
    kel_set_message_handler(nullptr, &second);
    EXPECT_EQ(printed_by([] { kel_add_binding(0, 3); }), "Kelmor: illegal button addid 3");
    EXPECT_EQ(second.texts.size(), 1u);

    // kel_init leaves the handler alone.
    kel_set_message_handler(record, &first);
    ASSERT_EQ(kel_init(), 0);
    kel_add_binding(0, 4);
    EXPECT_EQ(first.texts.back(), "Kelmor: illegal button addid 4");
}

#ifndef _WIN32
// Standard output fully buffered, as it is when a game's output goes to a
// file or a pipe, and standard error sharing it: each message is out before
// the game's next line, so that nothing is glued or reordered.
TEST_F(Messages, PrintedMessagesAreFlushedAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Whatever is still buffered at fork would be in the child's copy too and could reach the
    // pipe.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        static char buffer[4096];
        // Only a flush by the library can now put a message ahead of the game line, which goes out
        // at once on unbuffered stderr.
        setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        kel_add_binding(0, 5);
        std::fputs("game line\n", stderr);
        kel_add_binding(0, -1);
        std::fputs("game line\n", stderr);
        _exit(0);  // no exit-time flush: what is not out by now is lost
    }
    // While the parent holds a write end, read never reports the end of the pipe and the loop
    // below would not finish.
    close(fds[1]);
    std::string got;
    char chunk[256];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        got.append(chunk, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The first message has no line feed of its own, so the game line follows the 5 directly.
    EXPECT_EQ(
        got,
        "Kelmor: illegal button addid 5game line\nKelmor: input code -1 has no name\ngame line\n");
}
#endif

}  // namespace
