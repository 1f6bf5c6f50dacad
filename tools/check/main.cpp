// veltrask-check: reads a Data/ tree with the game's own loaders and reports every problem as
// "file:line: reason" (line 0 when the problem concerns the whole file). Exit status 0 when the
// tree is clean, 1 when a problem was found, 2 on a usage error.
//
//   veltrask-check [ROOT]     ROOT is the folder holding Data/ (default: the current folder)
//   veltrask-check --schema   prints the table schema as JSON (what the table generators read)
//
// What it checks: files the game reads exist; table and script files are valid Shift-JIS with
// CR LF line ends and lines of at most 1023 bytes; tables hold the rows the rules address, in
// the order the rules rely on; texts fit their windows at their font and every character has a
// glyph in the game's font; maps have seven layers of valid tile ids and a season marker;
// decoration and road patches never touch the walk layer; every correction map file holds the
// number of patches its header promises (patches=N); every destination a walker heads for
// is reachable on every level map, with the milestone objects and the road; every layout name
// the screens look up is in the layout tables.
#include "tools/check/data_check.h"

#include "core/services.h"
#include "platform/platform.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string root = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::puts("usage: veltrask-check [ROOT] | --schema\n"
                      "Checks the Data/ tree under ROOT (default: the current folder) and prints\n"
                      "every problem as file:line: reason. Exit status 1 when problems were found.\n"
                      "--schema prints every table the game reads, with its columns, rows and rules, as JSON.");
            return 0;
        }
        if (arg == "--schema") {
            std::fputs(core::schemaJson().c_str(), stdout);
            return 0;
        }
        if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "veltrask-check: unknown option %s\n", arg.c_str());
            return 2;
        }
        root = arg;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(root) / "Data", ec)) {
        std::fprintf(stderr, "veltrask-check: %s holds no Data folder\n", root.c_str());
        return 2;
    }
    std::filesystem::current_path(root, ec);
    if (ec) {
        std::fprintf(stderr, "veltrask-check: cannot enter %s\n", root.c_str());
        return 2;
    }
    platform::Config config;
    config.windowTitle = "veltrask-check";
    if (!platform::init(config)) {
        std::fprintf(stderr, "veltrask-check: the platform cannot start\n");
        return 2;
    }
    const bool fontRegistered = platform::registerFontFile("Data/Font/meiryo.ttc");
    auto problems = check::checkDataTree();
    if (!fontRegistered)
        problems.insert(problems.begin(), {"Data/Font/meiryo.ttc", 0, "the game's font cannot be registered"});
    platform::shutdown();
    for (const auto& p : problems) std::printf("%s:%d: %s\n", p.file.c_str(), p.line, p.reason.c_str());
    if (problems.empty()) {
        std::puts("veltrask-check: no problems found");
        return 0;
    }
    std::printf("veltrask-check: %zu problem(s)\n", problems.size());
    return 1;
}
