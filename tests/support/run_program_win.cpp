// run_program on Windows: CreateProcessW with inherited file handles. Text
// is UTF-8 in the tests and UTF-16 at the system calls.
#include "run_program.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// Builds a command line and an environment block in UTF-16, starts the child on them with
// inheritable file handles and waits for its exit code. UTF-8 text is converted here on the way
// in, and program_environment converts the other way, so its entries can be edited and passed back
// to run_program. Each conversion asks for the length first and then fills a buffer of that size.
std::wstring wide(const std::string &text) {
    if (text.empty()) return std::wstring();
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// One argument quoted the way the C runtime splits a command line.
void append_argument(std::wstring &line, const std::wstring &arg) {
    if (!line.empty()) line += L' ';
    // An empty argument needs quotes too, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: n of them become 2n + 1 there, and stay n
        // before another character. One backslash and a quote thus come out as three backslashes
        // and a quote.
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // The closing quote comes next, so trailing backslashes are doubled to keep them from escaping
    // it.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

HANDLE open_for_child(const std::filesystem::path &path, DWORD access, DWORD creation) {
    // TRUE makes the handle inheritable; without it the child could not use the handle as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int run_program(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                const std::filesystem::path &dir, const std::filesystem::path &out,
                const std::filesystem::path &err) {
    std::wstring line, block;
    for (const std::string &a : argv) append_argument(line, wide(a));
    for (const std::string &e : env) block += wide(e) + L'\0';
    // An empty entry ends the block, after the null that ends each entry.
    block += L'\0';
    // A stream that cannot be written: a file opened for reading only.
    const HANDLE o = out.empty() ? open_for_child(dir / "unwritable", GENERIC_READ, CREATE_ALWAYS)
                                 : open_for_child(out, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE e = open_for_child(err, GENERIC_WRITE, CREATE_ALWAYS);
    int status = -1;
    if (o != INVALID_HANDLE_VALUE && e != INVALID_HANDLE_VALUE) {
        STARTUPINFOW start = {};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = o;
        start.hStdError = e;
        PROCESS_INFORMATION child = {};
        // CreateProcessW may write into the command line, so it gets the string's own buffer
        // rather than a constant.
        if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                           &block[0], dir.wstring().c_str(), &start, &child)) {
            DWORD code = 0;
            if (WaitForSingleObject(child.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(child.hProcess, &code))
                status = static_cast<int>(code);
            CloseHandle(child.hThread);
            CloseHandle(child.hProcess);
        }
    }
    if (o != INVALID_HANDLE_VALUE) CloseHandle(o);
    if (e != INVALID_HANDLE_VALUE) CloseHandle(e);
    return status;
}

std::vector<std::string> program_environment() {
    std::vector<std::string> env;
    wchar_t *block = GetEnvironmentStringsW();
    if (block == nullptr) return env;
    for (const wchar_t *entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        // With a length of -1 the count includes the terminating null, which the resize below cuts
        // off again.
        const int n = WideCharToMultiByte(CP_UTF8, 0, entry, -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(n > 0 ? n : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, entry, -1, &text[0], n, nullptr, nullptr);
        text.resize(std::strlen(text.c_str()));
        env.push_back(text);
    }
    FreeEnvironmentStringsW(block);
    return env;
}
