// Private to the input kit: the scripted source, a timeline of axis values and presses by frame or time.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/detail/input_state.h"
#include "platform/input/input.h"

namespace wh::input::detail {

/// Parses a JSON timeline into `out`. Returns "" on success, else "LABEL: POINTER: message".
std::string parseScript(std::string_view text, const std::string& label, Script& out);

class ScriptSource {
public:
    /// Replaces the timeline; every value restarts neutral.
    void set(Script script);
    void clear() { set({}); }
    /// Applies the events due by `frame` / `realtime` (in the order given when several fall due
    /// together) and writes the held values into `out`.
    void sample(long long frame, double realtime, Combined& out, std::vector<PointerEvent>& pointers);
    bool done() const { return nextFrame_ == byFrame_.size() && nextTime_ == byTime_.size(); }
    /// The actions that fell due in the latest sample, in order.
    const std::vector<ActionEvent>& actions() const { return actions_; }

private:
    void apply(const ScriptEvent& ev);

    std::vector<ScriptEvent> events_;
    std::vector<std::size_t> byFrame_, byTime_;  // indices into events_, each sorted by when
    std::size_t nextFrame_ = 0, nextTime_ = 0;
    std::vector<std::size_t> due_;  // scratch, kept to avoid allocating per frame
    Axes axes_;
    Switches buttons_{false}, keys_{true};
    std::vector<std::string> nanWarned_;
    std::vector<ActionEvent> actions_;
};

}  // namespace wh::input::detail
