#pragma once
#include <memory>

namespace CLI {
class App;
}

namespace gravo::cli {

// gravo-cli stats attendance|leave|overtime|patch|worktime: the statistics windows'
// numbers as ';'-separated lines. Registered before parsing, run after.
class StatsCommands {
public:
    explicit StatsCommands(CLI::App& cli);
    ~StatsCommands();
    // The exit code of the command chosen, or -1 when none of these was chosen.
    int run() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace gravo::cli
