// Cost of loading a configuration file of 10, 1,000, 100,000 and 1,000,000
// button lines, each naming a different user button of a custom name list,
// with the lines in the list's order (order 0) or shuffled (order 1), against
// a floor that only reads the same file one byte per SDL_RWread through
// SDL's own file stream.  A load that looked names up by scanning would grow
// with the square of the lines; this one should stay within 1.5 times the
// floor at every size and in either order.  BM_ReadSdlStream is the reader on
// SDL's stream instead of the library's own, to tell the two costs apart;
// BM_IndexOnly what indexing the name list costs a load.
//
//   bench_config_load
//   bench_config_load --benchmark_filter=Load
#include "kelmor.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One file and its name list per size, written once into a temporary folder.
struct Fixture {
    std::string path;
    std::vector<std::string> names;
    std::vector<const char *> list;  // null-terminated
};

std::string folder() { return bench_folder("bench_config_load"); }

void start_once() { bench_start_once("bench_config_load"); }

// Line i: "BUTTON_<i> = <key> <joystick button>", the keys cycling through
// letters and joystick buttons so that the key names differ too; shuffled,
// the same lines in an order of a fixed seed.
const Fixture &fixture(int64_t lines, bool shuffled) {
    static std::map<std::pair<int64_t, bool>, Fixture> fixtures;
    auto found = fixtures.find({lines, shuffled});
    if (found != fixtures.end()) return found->second;
    Fixture &f = fixtures[{lines, shuffled}];
    f.path = folder() + "/key" + std::to_string(lines) + (shuffled ? "-shuffled" : "") + ".conf";
    std::vector<std::string> text_lines;
    for (int64_t i = 0; i < lines; ++i) {
        f.names.push_back("BUTTON_" + std::to_string(i));
        text_lines.push_back(f.names.back() + " = KELK_" + static_cast<char>('a' + i % 26) +
                             " KELJ1_BUTTON" + std::to_string(i % 20) + "\n");
    }
    if (shuffled) std::shuffle(text_lines.begin(), text_lines.end(), std::mt19937(12345));
    std::string text;
    for (const std::string &line : text_lines) text += line;
    for (const std::string &name : f.names) f.list.push_back(name.c_str());
    f.list.push_back(nullptr);
    FILE *file = std::fopen(f.path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
        std::printf("bench_config_load: cannot write %s\n", f.path.c_str());
        std::exit(1);
    }
    return f;
}

void BM_FloorReadBytes(benchmark::State &state) {
    start_once();
    const Fixture &f = fixture(state.range(0), state.range(1) != 0);
    int64_t bytes = 0;
    for (auto _ : state) {
        SDL_RWops *in = SDL_RWFromFile(f.path.c_str(), "rb");
        if (in == nullptr) {
            state.SkipWithError("cannot open the file");
            break;
        }
        unsigned char c;
        int64_t n = 0;
        while (SDL_RWread(in, &c, 1, 1) == 1) {
            benchmark::DoNotOptimize(c);
            ++n;
        }
        SDL_RWclose(in);
        bytes += n;
    }
    state.SetBytesProcessed(bytes);
}

// Bindings append: empty the rows the last load filled, so that every load
// does the same work (a few ns per line, counted here).
void empty_rows(int64_t lines) {
    for (int64_t b = 0; b < lines && b < kel_button_count; ++b)
        for (int k = 0; k < 2; ++k) kel_bindings[b][k] = KEL_UNUSED;
}

void check_last_line(benchmark::State &state, int64_t lines) {
    if (kel_bindings[lines - 1][1] != KELJ1_BUTTON0 + (lines - 1) % 20)
        state.SkipWithError("the last line was not applied");
}

void BM_Load(benchmark::State &state) {
    start_once();
    const Fixture &f = fixture(state.range(0), state.range(1) != 0);
    const int64_t lines = state.range(0);
    for (auto _ : state) {
        empty_rows(lines);
        if (kel_load_config(f.path.c_str(), f.list.data(), kel_default_group_names) != 0) {
            state.SkipWithError("load failed");
            break;
        }
    }
    check_last_line(state, lines);
}

void BM_ReadSdlStream(benchmark::State &state) {
    start_once();
    const Fixture &f = fixture(state.range(0), state.range(1) != 0);
    const int64_t lines = state.range(0);
    for (auto _ : state) {
        empty_rows(lines);
        SDL_RWops *in = SDL_RWFromFile(f.path.c_str(), "rb");
        const int32_t result =
            in != nullptr ? kel_read_config(in, f.list.data(), kel_default_group_names) : -1;
        if (in != nullptr) SDL_RWclose(in);
        if (result != 0) {
            state.SkipWithError("read failed");
            break;
        }
    }
    check_last_line(state, lines);
}

// What a load pays before its first line: indexing the name list, read
// here from an empty stream.
void BM_IndexOnly(benchmark::State &state) {
    start_once();
    const Fixture &f = fixture(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        SDL_RWops *in = SDL_RWFromConstMem("", 0);
        const int32_t result =
            in != nullptr ? kel_read_config(in, f.list.data(), kel_default_group_names) : -1;
        if (in != nullptr) SDL_RWclose(in);
        if (result != 0) {
            state.SkipWithError("read failed");
            break;
        }
    }
}

void sizes(benchmark::internal::Benchmark *b) {
    for (int64_t order : {0, 1})
        for (int64_t lines : {10, 1000, 100000, 1000000}) b->Args({lines, order});
}

}  // namespace

BENCHMARK(BM_FloorReadBytes)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSdlStream)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexOnly)->Args({100000, 0})->Args({1000000, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
