// Repeated callback failures: the first failure of a run is one warning line; the same failure again
// (same callback of the same component, same reason) is only counted, and the count is written once
// the run ends: the callback runs through again, fails for another reason, or its component goes.
// A script that fails every frame thus writes two lines, not sixty a second.
#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace wh {

class FailureLog {
public:
    FailureLog() = default;
    FailureLog(const FailureLog&) = delete;
    FailureLog& operator=(const FailureLog&) = delete;
    ~FailureLog() { endAll(); }

    /// `callback` of `source` (a component; none for the engine's own callbacks, such as a tween's
    /// completion) stopped with `e`. `type` names the component's class (empty for none).
    void failed(Id source, std::string_view type, const char* callback, const std::exception& e);
    /// The callback ran through: its run of failures, if any, ends. Nothing to do while nothing fails.
    void succeeded(Id source, const char* callback) {
        if (!runs_.empty()) endRun(source, callback);
    }
    /// The component is gone: its runs end.
    void forget(Id source) {
        if (!runs_.empty()) endRuns(source);
    }
    /// Ends every run (the engine shuts down).
    void endAll();
    /// Runs still going (tests).
    int openRuns() const { return static_cast<int>(runs_.size()); }

private:
    struct Run {
        Id source;
        std::string callback;  // as called: "onFrame", an operation's name
        std::string label;     // "Type.callback", for the lines
        std::string kind;      // "MissingReference" or "Exception"
        std::string reason;    // the exception's message
        long long count = 0;   // failures in a row
    };
    void endRun(Id source, const char* callback);
    void endRuns(Id source);
    static void summarise(const Run& r);
    std::vector<Run> runs_;
};

}  // namespace wh
