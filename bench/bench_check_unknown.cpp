// kelconf_check on files of 10,000 lines of unknown names against the
// library's load of the same file: the "did you mean" search must keep the
// check near the load.  Three files: near misses of input names (one letter
// changed), eight a button line, each searched against the ~290 input names
// and nearly all different; near misses of user-button names as first words
// (searched against the 12 button and group names); and names like no
// input, eight a line.
//
//   bench_check_unknown
#include "config_check.h"
#include "kelmor.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const int kLines = 10000;

std::string folder() { return bench_folder("bench_check_unknown"); }

void start_once() { bench_start_once("bench_check_unknown"); }

// A near miss of a real name of at least three letters after its prefix:
// one letter of it changed (never into a real name), which letter and to
// what chosen by n.
std::string near_miss(const std::vector<std::string> &names, int n) {
    const std::string &name = names[static_cast<size_t>(n) % names.size()];
    std::string word = name;
    const size_t round = static_cast<size_t>(n) / names.size();
    const size_t start = std::min<size_t>(5, word.size() - 1);  // after "KELK_" and the like
    const size_t span = word.size() - start;
    word[start + round % span] = static_cast<char>('A' + (round / span) % 26);
    if (kel_code_by_name(word.c_str()) != KEL_UNUSED || word == name) word += "Q";
    return word;
}

std::string write_file(const char *name, const std::string &text) {
    const std::string path = folder() + "/" + name;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
        std::printf("bench_check_unknown: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

// 0: near misses of input names, eight a button line; 1: near misses of
// user-button names as first words; 2: names like no input, eight a button
// line.  expected_notes gets the number of different unknown words of each
// line, one note each.
const std::string &file(int64_t kind, size_t *expected_notes = nullptr) {
    static std::string paths[3];
    static size_t notes[3];
    std::string &path = paths[kind];
    if (expected_notes != nullptr) *expected_notes = notes[kind];
    if (!path.empty()) return path;
    std::vector<std::string> inputs;
    for (int slot = 1; slot < KEL_SLOT_COUNT; ++slot)
        if (kel_key_names[slot] != nullptr && slot != -KEL_UNUSED &&
            std::strlen(kel_key_names[slot]) >= 8)
            inputs.emplace_back(kel_key_names[slot]);
    std::vector<std::string> buttons;
    for (int i = 0; kel_default_button_names[i] != nullptr; ++i)
        buttons.emplace_back(kel_default_button_names[i]);
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        if (kind == 0) {
            text += buttons[static_cast<size_t>(i) % buttons.size()] + " =";
            std::set<std::string> words;
            for (int k = 0; k < 8; ++k) words.insert(near_miss(inputs, i * 8 + k));
            for (const std::string &word : words) text += " " + word;
            notes[kind] += words.size();
        } else if (kind == 1) {
            text += near_miss(buttons, i) + " = KELK_a KELJ1_BUTTON0";
            ++notes[kind];
        } else {
            text += buttons[static_cast<size_t>(i) % buttons.size()] + " =";
            for (int k = 0; k < 8; ++k) text += " NO_SUCH_INPUT_" + std::to_string(i * 8 + k);
            notes[kind] += 8;
        }
        text += "\n";
    }
    const char *const names[3] = {"near_inputs.conf", "first_words.conf", "far_inputs.conf"};
    path = write_file(names[kind], text);
    if (expected_notes != nullptr) *expected_notes = notes[kind];
    return path;
}

void BM_Load(benchmark::State &state) {
    start_once();
    const std::string &path = file(state.range(0));
    for (auto _ : state) {
        if (kel_load_config_default_names(path.c_str()) != 0) {
            state.SkipWithError("load failed");
            break;
        }
    }
}

// Each note goes to a sink that counts it and its text, as kelconf_check's
// check hands each note on to be printed: the check is what the program does
// short of printing.
void BM_Check(benchmark::State &state) {
    start_once();
    size_t expected = 0;
    const std::string &path = file(state.range(0), &expected);
    size_t notes = 0, text = 0;
    const NoteSink count = [&](const CheckNote &note) {
        ++notes;
        text += note.text.size();
    };
    for (auto _ : state) {
        notes = 0;
        const CheckResult result =
            check_config_file(path.c_str(), kel_default_button_names, kel_default_group_names,
                              ButtonContexts(), count);
        benchmark::DoNotOptimize(result.status);
    }
    benchmark::DoNotOptimize(text);
    if (notes != expected) {
        static std::string why;
        why = "not one note per unknown name: " + std::to_string(notes);
        state.SkipWithError(why.c_str());
    }
}

}  // namespace

BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
