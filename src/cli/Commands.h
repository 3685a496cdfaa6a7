#pragma once

namespace gravo::cli {

struct Options {};

// Each command returns the process exit code: 0 done, 1 failed (message on stderr).
int runInit(const Options& o);

} // namespace gravo::cli
