// Screenshots: the back buffer as a numbered PNG file in a folder of the player's.
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl_extras.h"

#include <cstdio>
#include <sys/stat.h>

namespace platform {

std::optional<std::string> saveScreenshot(const std::string& folder) {
    if (!ensureFolder(folder)) return std::nullopt;
    const std::string base = sdl::userPath(folder);
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/veltrask-%04d.png", n);
        const std::string path = base + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) continue;
        if (!sdl::saveFramePng(path)) return std::nullopt;
        std::fprintf(stderr, "Veltrask: screenshot written to %s\n", path.c_str());
        return path;
    }
    return std::nullopt;  // every number is taken
}

}  // namespace platform
