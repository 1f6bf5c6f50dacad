// The data checker's rules, run on the Data/ tree of the current folder.
#pragma once

#include <string>
#include <vector>

namespace check {

struct Problem {
    std::string file;
    int line = 0;  // 1-based; 0 for the whole file
    std::string reason;
};

// Runs every check; needs the platform started (fonts are measured with the real renderer).
std::vector<Problem> checkDataTree();

}  // namespace check
