// Runs the whiskers program as a player's shell would, for the end-to-end tests.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace whtest {

struct ProgramResult {
    int status = -1;  // exit status, or -1 when the program did not exit by itself
    std::string out;  // standard output and standard error, in the order written
};

/// Runs `whiskers ARGS`; ENV (for instance "HOME= ") is put in front of the command.
inline ProgramResult runWhiskersOnce(const std::string& args, const std::string& env) {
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

inline ProgramResult runWhiskers(const std::string& args, const std::string& env = "") {
    ProgramResult r = runWhiskersOnce(args, env);
#ifdef WH_SANITIZED
    // The leak checker's own tracer can crash at exit reading the dynamic thread-local storage of the
    // software GL driver (a fault of the sanitizer runtime, in some memory layouts). Such a run says
    // nothing about the program: it runs again with every check but the leak check.
    if (r.out.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
        r = runWhiskersOnce(args, env + "ASAN_OPTIONS=" + options + " ");
    }
#endif
    return r;
}

}  // namespace whtest
