// The words a game shows its player for a load's result.
#include "kelmor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadErrorText, EveryResultHasItsWords) {
    const struct {
        int32_t error;
        const char *text;
    } cases[] = {
        {KEL_LOAD_OK, "loaded"},
        {KEL_LOAD_NO_FILE, "no such file"},
        {KEL_LOAD_UNREADABLE, "cannot be read"},
        {KEL_LOAD_BAD_FORMAT, "a line is not in the configuration format"},
        {KEL_LOAD_NO_MEMORY, "out of memory"},
        {5, "unknown load result"},
        {-1, "unknown load result"},
    };
    for (const auto &c : cases) EXPECT_STREQ(kel_load_error_text(c.error), c.text) << c.error;

    // As a game uses it, after a load of a file that is not there.
    EXPECT_EQ(kel_load_config_default_names("no-such-folder/key.conf"), -1);
    EXPECT_EQ(std::string("no-such-folder/key.conf: ") + kel_load_error_text(kel_last_load_error()),
              "no-such-folder/key.conf: no such file");
}

}  // namespace
