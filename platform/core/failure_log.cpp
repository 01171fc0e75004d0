// Repeated callback failures, counted instead of written again.
#include "platform/core/detail/failure_log.h"

#include <cstring>

#include "platform/core/handle.h"
#include "platform/core/log.h"

namespace wh {

void FailureLog::failed(Id source, std::string_view type, const char* callback, const std::exception& e) {
    const bool missing = dynamic_cast<const MissingReference*>(&e) != nullptr;
    const char* kind = missing ? "MissingReference" : "Exception";
    const char* reason = e.what();
    for (auto it = runs_.begin(); it != runs_.end(); ++it) {
        if (it->source != source || it->callback != callback) continue;
        if (it->kind == kind && it->reason == reason) {
            ++it->count;  // the same failure again: counted, not written
            return;
        }
        summarise(*it);  // another reason: the old run ends here, the new one starts below
        runs_.erase(it);
        break;
    }
    Run r;
    r.source = source;
    r.callback = callback;
    r.label = type.empty() ? std::string(callback) : std::string(type) + "." + callback;
    r.kind = kind;
    r.reason = reason;
    r.count = 1;
    Log::warning(r.kind + " in " + r.label + ": " + r.reason);
    runs_.push_back(std::move(r));
}

void FailureLog::endRun(Id source, const char* callback) {
    for (auto it = runs_.begin(); it != runs_.end(); ++it)
        if (it->source == source && it->callback == callback) {
            summarise(*it);
            runs_.erase(it);
            return;
        }
}

void FailureLog::endRuns(Id source) {
    std::erase_if(runs_, [&](const Run& r) {
        if (r.source != source) return false;
        summarise(r);
        return true;
    });
}

void FailureLog::endAll() {
    for (const Run& r : runs_) summarise(r);
    runs_.clear();
}

void FailureLog::summarise(const Run& r) {
    // A single failure was said in full by its warning; only a repeated one needs its count.
    if (r.count < 2) return;
    Log::warning(r.label + " failed " + std::to_string(r.count) + " times in a row (" + r.kind + ": " + r.reason + ")");
}

}  // namespace wh
