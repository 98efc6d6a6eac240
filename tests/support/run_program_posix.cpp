// run_program on POSIX systems: fork and execve.
#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a child process with its own folder, environment and output files, and waits for it to
// end. The argument and environment arrays are built before fork, so the child only makes system
// calls before execve replaces it.
extern char **environ;

int run_program(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                const std::filesystem::path &dir, const std::filesystem::path &out,
                const std::filesystem::path &err) {
    std::vector<std::string> arg_text(argv), env_text(env);
    std::vector<char *> args, envp;
    for (std::string &a : arg_text) args.push_back(&a[0]);
    args.push_back(nullptr);
    for (std::string &e : env_text) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    // /dev/full takes no byte: every write fails as on a full disk.
    const std::string out_path = out.empty() ? std::string("/dev/full") : out.string();
    const pid_t pid = fork();
    if (pid == 0) {
        // Both files are opened before chdir, so relative paths in out and err start from the
        // caller's folder, not from dir.
        const int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || chdir(dir.c_str()) != 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            _exit(126);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    // A child ended by a signal has no exit status, so it gives -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

std::vector<std::string> program_environment() {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e) env.push_back(*e);
    return env;
}
