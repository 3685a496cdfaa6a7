#pragma once
#include <string>

namespace CLI {
class App;
}

namespace gravo::cli {

// gravo-cli pin --holder NO: stores a new PIN, read from standard input, for a
// holder. How an administrator who can open the database regains access.
class PinCommand {
public:
    explicit PinCommand(CLI::App& app);
    bool chosen() const;
    int run() const;

private:
    CLI::App* sub_;
    std::string holder_;
};

} // namespace gravo::cli
