#pragma once
#include <memory>

namespace CLI {
class App;
}

namespace gravo::cli {

// The leave, overtime, confirm and audit commands: registered on the command line
// before it is parsed, run after.
class LeaveCommands {
public:
    explicit LeaveCommands(CLI::App& cli);
    ~LeaveCommands();
    // The exit code of the command chosen, or -1 when none of these was chosen.
    int run() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace gravo::cli
