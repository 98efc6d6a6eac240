// The whole of a file as bytes, for comparing with golden files.
#ifndef KELMOR_FILE_TEXT_H
#define KELMOR_FILE_TEXT_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Empty when the file cannot be read; a test compares it with what it expects.
inline std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#endif
