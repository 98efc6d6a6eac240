// Helpers shared by the font-discovery tests.
#ifndef KEL_FONT_TEST_SUPPORT_H
#define KEL_FONT_TEST_SUPPORT_H

#include "font_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// The fonts that make_font_fixtures.py wrote for this build.
inline std::string fixture(const std::string &relative) {
    return std::string(KEL_FONT_FIXTURES) + "/" + relative;
}

// Where the platform's search puts a directory and a name together, and
// whether it walks into subfolders.
#ifdef _WIN32
constexpr char kSearchSeparator = '\\';
constexpr bool kSearchWalksSubfolders = false;
#else
constexpr char kSearchSeparator = '/';
constexpr bool kSearchWalksSubfolders = true;
#endif

// A path as the search hands it out: dir, the separator, then relative.
inline std::string searched(const std::string &dir, const std::string &relative) {
    return dir + kSearchSeparator + relative;
}

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        std::mt19937 random(seed());
        std::error_code error;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate =
                fs::temp_directory_path(error) / ("kelfonts-" + std::to_string(random()));
            if (!error && fs::create_directory(candidate, error)) path_ = candidate.string();
        }
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// Copies a fixture of fixtures/faces to path, making the folders on the way.
inline void place_font(const std::string &fixture_name, const std::string &path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(fixture("faces/" + fixture_name), path, fs::copy_options::overwrite_existing);
}

using listing = std::vector<std::pair<std::string, std::string>>;  // family name, path

// The filled entries of font_list, checking that the rest are empty.
inline listing listed_fonts() {
    listing fonts;
    for (int32_t i = 0; i < FONT_LIST_SIZE; ++i) {
        if (i < font_count) {
            fonts.emplace_back(font_list[i].family_name, font_list[i].path);
        } else {
            EXPECT_TRUE(font_list[i].path.empty()) << "entry " << i;
            EXPECT_TRUE(font_list[i].family_name.empty()) << "entry " << i;
        }
    }
    return fonts;
}

// What discovery prints for these fonts: family name line, then path line.
inline std::string console_lines(const listing &fonts) {
    std::string text;
    for (const auto &font : fonts) text += font.first + "\n" + font.second + "\n";
    return text;
}

#endif
