// Writes docs/input-names.md from the library's own key-name table: every
// input name with its code and what it is.
//   gen_input_names [OUTPUT]     standard output without OUTPUT
#include "kelmor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Builds a Markdown page of every named input slot and writes it to standard output or to a file.
// The page builder walks the library's slot table, and the classifier gives each slot a section, a
// description and a sort key from its number alone. The name's prefix must then agree with that
// section, or the whole page is given up. Sections are sorted and counted before the text is put
// together. An empty page means failure, and the program then exits with 1 before it opens any
// output.
struct Entry {
    // Points at the string in kel_key_names rather than a copy, so that string must stay in place
    // until the page is built.
    const char *name;
    int32_t code;
    std::string kind;
    int order;  // place within its section
};

// A section's position in the list built by page() is the number classify returns for it.
struct Section {
    const char *title, *prefix;  // every name of the section begins with prefix
    std::vector<Entry> entries;
};

const char *const kMouseButtons[5] = {"left", "middle", "right", "wheel up", "wheel down"};

// Section index, kind and place within the section of a slot, from the
// layout of the slot table alone.  A joystick lists its directions, then its
// buttons from 0 up, then the axis base.
int classify(int slot, std::string *kind, int *order) {
    *order = slot;
    if (slot >= 1 && slot <= 322) {
        *kind = "key";
        return 0;
    }
    for (int j = 0; j < 2; ++j) {
        const int axis = 340 + KEL_JOYSTICK_STRIDE * j;  // the axis slot; directions lie below it
        // Buttons run downward from here: for joystick 1, button 0 is slot 360 and button 19 is
        // slot 341, just above the axis slot 340.
        const int first_button = 360 + KEL_JOYSTICK_STRIDE * j;
        const std::string stick = "joystick " + std::to_string(j + 1);
        if (slot == axis) {
            *kind = stick + " axis base (never active)";
            *order = 1000;
            return 1 + j;
        }
        // The 15 slots below the axis; the distance from it, 1 to 15, is the index into
        // kel_direction_names.
        if (slot > axis - 16 && slot < axis) {
            const char *direction = kel_direction_names[axis - slot];
            *kind = stick + " direction " + direction;
            return 1 + j;
        }
        if (slot <= first_button && slot > first_button - 20) {
            *kind = stick + " button " + std::to_string(first_button - slot);
            *order = 500 + first_button - slot;
            return 1 + j;
        }
    }
    if (slot >= 391 && slot <= 395) {
        *kind = "mouse button " + std::to_string(slot - 390) + " (" + kMouseButtons[slot - 391] + ")";
        return 3;
    }
    if (slot == -KELE_QUIT) {
        *kind = "the window's quit request";
        return 4;
    }
    if (slot == -KEL_UNUSED) {
        *kind = "no input: the empty marker, never a binding";
        return 5;
    }
    // A named slot outside every known range makes page() fail instead of being left out
    // unnoticed.
    return -1;
}

std::string page() {
    // The order must match the indexes classify returns: 0 keys, 1 and 2 joysticks, 3 mouse, 4
    // quit, 5 no input.
    std::vector<Section> sections = {
        {"Keys", "KELK_", {}},
        {"Joystick 1", "KELJ1_", {}},
        {"Joystick 2", "KELJ2_", {}},
        {"Mouse buttons", "KELM_", {}},
        {"Quit", "KELE_QUIT", {}},
        {"No input", "KEL_UNUSED", {}},
    };
    kel_init_key_names();
    int total = 0;
    for (int slot = 0; slot < KEL_SLOT_COUNT; ++slot) {
        const char *name = kel_key_names[slot];
        if (name == nullptr) continue;
        std::string kind;
        int order = 0;
        const int section = classify(slot, &kind, &order);
        // The negative index is tested first, so sections is never indexed with -1.
        if (section < 0 || std::strncmp(name, sections[section].prefix, std::strlen(sections[section].prefix)) != 0) {
            std::fprintf(stderr, "gen_input_names: %s (code %d) does not lie where its name says\n", name, -slot);
            return "";
        }
        sections[section].entries.push_back({name, -slot, kind, order});
        ++total;
    }
    std::string counts;
    for (Section &section : sections) {
        // Entries arrive by rising slot, which puts joystick 1's axis base (340) first and button
        // 19 (341) before button 0 (360); sorting by order turns that round.
        std::stable_sort(section.entries.begin(), section.entries.end(),
                         [](const Entry &a, const Entry &b) { return a.order < b.order; });
        counts += std::string(counts.empty() ? "" : ", ") + section.title + " " +
                  std::to_string(section.entries.size());
    }

    std::string text =
        "# Input names\n"
        "\n"
        "<!-- Generated from the library's key-name table by docs/gen_input_names.cpp; do not\n"
        "     edit. Regenerate: cmake --build build/release --target input_names_doc -->\n"
        "\n"
        "Every name that a configuration file and `kel_code_by_name` accept, with its input\n"
        "code and what it is. Names are compared exactly, with case (`KELK_a` is the A key;\n"
        "`KELK_A` is no name). The code of a key is its SDL 1.2 key symbol negated; every\n"
        "input code is negative, and the numbers from 0 up stand for user buttons.\n"
        "\n"
        "In all " + std::to_string(total) + " names: " + counts + ".\n";
    for (const Section &section : sections) {
        text += "\n## " + std::string(section.title) + "\n\n| Name | Code | What it is |\n|---|---|---|\n";
        for (const Entry &e : section.entries)
            text += "| `" + std::string(e.name) + "` | " + std::to_string(e.code) + " | " + e.kind + " |\n";
    }
    return text;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string text = page();
    if (text.empty()) return 1;
    if (argc < 2) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Written beside the target and moved over it only when complete.
    const std::string target = argv[1];
    const std::string temporary = target + ".new";
    FILE *out = std::fopen(temporary.c_str(), "wb");
    bool ok = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose comes before ok in the expression so that the file is closed even after a short
    // write; a close that fails also counts as a failed write.
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    // std::filesystem::rename replaces an existing file on Windows too, where
    // std::rename refuses to.
    std::error_code error;
    if (ok) std::filesystem::rename(temporary, target, error);
    ok = ok && !error;
    if (!ok) {
        // Removes a partial temporary file; the target itself has not been opened for writing.
        std::remove(temporary.c_str());
        std::fprintf(stderr, "gen_input_names: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
