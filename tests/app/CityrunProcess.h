#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The cityrun program built beside these tests, started as a tester starts
// it: its own process, with its stdout and stderr into files.
inline std::string CityrunBinary() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "cityrun").string();
}

// The child's id, or -1 when it cannot be started. The descriptors in
// `closed` are closed in the child after its output files are opened.
inline pid_t SpawnCityrun(const std::vector<std::string>& args, const std::string& stdoutPath,
                          const std::string& stderrPath, const std::vector<int>& closed = {}) {
    std::vector<std::string> all{CityrunBinary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit code of a run to its end; -1 when it did not exit by itself.
inline int RunCityrunProcess(const std::vector<std::string>& args, const std::string& stdoutPath,
                             const std::string& stderrPath, const std::vector<int>& closed = {}) {
    pid_t pid = SpawnCityrun(args, stdoutPath, stderrPath, closed);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
