#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/lib/Runner.h"

// cityrun's main with these arguments, in this process; what it printed and
// the exit code.
struct CityrunOutcome {
    int exitCode = 0;
    std::string out;
    std::string err;
};

inline CityrunOutcome CityrunMain(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"cityrun"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    CityrunOutcome o;
    o.exitCode = app::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}
