// cityrun's command line: the input is its arguments, one a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/lib/RunOptions.h"

// Splits on newlines: "a", an empty line and "b" give cityrun, a, an empty argument, b. A final
// newline adds nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"cityrun"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(current);
    // The limit counts the program name, leaving 63 arguments from the input.
    if (args.size() > 64) return 0;
    std::vector<const char*> argv;
    // These pointers borrow from args, which must stay unchanged until parsing ends.
    for (const std::string& a : args) argv.push_back(a.c_str());
    (void)app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    return 0;
}
