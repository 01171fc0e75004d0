// Runs the whiskers program as a player's shell would, for the end-to-end tests.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace whtest {

struct ProgramResult {
    int status = -1;  // exit status, or -1 when the program did not exit by itself
    std::string out;  // standard output and standard error, in the order written
};

/// Runs `whiskers ARGS`; ENV (for instance "HOME= ") is put in front of the command.
inline ProgramResult runWhiskers(const std::string& args, const std::string& env = "") {
    ProgramResult r;
    const std::string cmd = env + std::string(WH_WHISKERS_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace whtest
