// Data files through PhysicsFS, and the user's own files (saves) through POSIX calls.
// Where both live is chosen at start-up from the executable's place: an installed game (its
// data folder at <bin>/VELTRASK_DATA_FROM_BIN) reads that folder and keeps the player's files
// under $XDG_DATA_HOME/veltrask; any other build uses the working directory for both.
// The data root folder is mounted as it is; an archive Data.<extension> (zip format) in that
// folder, when present, is mounted over Data/ and wins over the folder. The archive holds the
// contents of the folder: its entry "Info/const.csv" is read as "Data/Info/const.csv".
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl_extras.h"

#include <physfs.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sdl {
namespace {

#ifndef VELTRASK_DATA_FROM_BIN
#define VELTRASK_DATA_FROM_BIN "../share/veltrask"
#endif

std::string gDataRoot = ".";
std::string gUserRoot = ".";
bool gRootsSet = false;  // setDataRoot() or setUserRoot() was called: start-up keeps them
std::string gArchiveExtension = "dat";
bool gMounted = false;

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void unmountAll() {
    char** paths = PHYSFS_getSearchPath();
    if (!paths) return;
    for (char** p = paths; *p; ++p) PHYSFS_unmount(*p);
    PHYSFS_freeList(paths);
}

bool mountDataFiles() {
    if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) return false;
    unmountAll();
    PHYSFS_permitSymbolicLinks(1);
    char resolved[PATH_MAX];
    if (!::realpath(gDataRoot.c_str(), resolved)) return false;
    const std::string root(resolved);
    const std::string archive = root + "/Data." + gArchiveExtension;
    if (isRegularFile(archive) && !PHYSFS_mount(archive.c_str(), "Data", 1))
        std::fprintf(stderr, "Veltrask: %s is not a readable archive; using the folder Data/\n", archive.c_str());
    gMounted = PHYSFS_mount(root.c_str(), "/", 1) != 0;
    return gMounted;
}

// Data paths may come with Windows separators; a trail byte 0x5C of a Shift-JIS character is
// not one.
std::string dataPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        const bool lead = isShiftJisLeadByte(c);
        if (lead && i + 1 < path.size()) {
            out.push_back(path[i]);
            out.push_back(path[++i]);
        } else {
            out.push_back(c == '\\' ? '/' : path[i]);
        }
    }
    while (out.compare(0, 2, "./") == 0) out.erase(0, 2);
    return out;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileError errorOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return FileError::Missing;
        case EACCES:
        case EPERM:
        case EROFS: return FileError::Denied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FileError::DiskFull;
        case EISDIR: return FileError::NotAFile;
        default: return FileError::Failed;
    }
}

// The bytes to a temporary file beside the target, on the disk, then renamed over it.
FileError replaceFile(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errorOf(errno);
    FileError error = FileError::None;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errorOf(errno);
    if (::close(fd) != 0 && error == FileError::None) error = errorOf(errno);
    if (error == FileError::None && ::rename(temp.c_str(), path.c_str()) != 0) error = errorOf(errno);
    if (error != FileError::None) {
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return FileError::None;
}

// A regular file of at most maxBytes, read without ever blocking on a pipe.
UserFileRead readFile(const std::string& path, std::size_t maxBytes) {
    UserFileRead result;
    // Non-blocking: opening a pipe for reading returns at once and is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errorOf(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = errorOf(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = FileError::NotAFile;
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.error = FileError::TooLarge;
    }
    if (result.error != FileError::None) {
        ::close(fd);
        return result;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result.error = errorOf(errno);
        if (n <= 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) {  // grew while being read
            result.error = FileError::TooLarge;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (result.error == FileError::None) result.bytes = std::move(bytes);
    return result;
}

std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return folderOf(std::string(path, static_cast<std::size_t>(n)));
}

std::string getEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

Folders chooseFolders(const std::string& executableFolder, const std::string& xdgDataHome,
                      const std::string& home) {
    Folders folders;
    if (executableFolder.empty()) return folders;
    const std::string installed = executableFolder + "/" + VELTRASK_DATA_FROM_BIN;
    if (!isRegularFile(installed + "/Data." + gArchiveExtension) && !isDirectory(installed + "/Data"))
        return folders;
    folders.installed = true;
    folders.dataRoot = installed;
    // Relative values of the variable are invalid and ignored.
    if (!xdgDataHome.empty() && xdgDataHome.front() == '/') folders.userRoot = xdgDataHome + "/veltrask";
    else if (!home.empty()) folders.userRoot = home + "/.local/share/veltrask";
    return folders;
}

std::string userPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || gUserRoot == ".") return path;
    return gUserRoot + "/" + path;
}

bool startFiles(const std::string& archiveExtension) {
    gArchiveExtension = archiveExtension.empty() ? "dat" : archiveExtension;
    if (!gRootsSet) {
        const Folders folders =
            chooseFolders(executableFolder(), getEnvironment("XDG_DATA_HOME"), getEnvironment("HOME"));
        gDataRoot = folders.dataRoot;
        gUserRoot = folders.userRoot;
    }
    return mountDataFiles();
}

void stopFiles() {
    if (PHYSFS_isInit()) PHYSFS_deinit();
    gMounted = false;
}

bool setDataRoot(const std::string& folder) {
    if (!isDirectory(folder)) return false;
    stopDecodingAhead();  // it reads from the old root
    gDataRoot = folder;
    gRootsSet = true;
    return !gMounted || mountDataFiles();
}

void setUserRoot(const std::string& folder) {
    gUserRoot = folder.empty() ? "." : folder;
    gRootsSet = true;
}

const std::string& userRoot() { return gUserRoot; }

namespace {

// A data file on disk behind an SDL stream: hidden.unknown.data1 is the PhysicsFS file.
PHYSFS_File* physfsFile(SDL_RWops* rw) { return static_cast<PHYSFS_File*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL fileStreamSize(SDL_RWops* rw) { return PHYSFS_fileLength(physfsFile(rw)); }

Sint64 SDLCALL fileStreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    PHYSFS_File* file = physfsFile(rw);
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    const PHYSFS_sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? PHYSFS_tell(file) : length;
    if (base < 0 || length < 0 || (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END))
        return SDL_SetError("bad seek");
    if (offset < -base || offset > length - base) return SDL_SetError("seek outside the file");
    const PHYSFS_sint64 target = base + offset;
    if (!PHYSFS_seek(file, static_cast<PHYSFS_uint64>(target))) return SDL_SetError("seek failed");
    return target;
}

size_t SDLCALL fileStreamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    if (count > static_cast<size_t>(INT64_MAX) / size) count = static_cast<size_t>(INT64_MAX) / size;
    const PHYSFS_sint64 n = PHYSFS_readBytes(physfsFile(rw), out, static_cast<PHYSFS_uint64>(size * count));
    return n <= 0 ? 0 : static_cast<size_t>(n) / size;
}

size_t SDLCALL streamWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int SDLCALL fileStreamClose(SDL_RWops* rw) {
    const int ok = PHYSFS_close(physfsFile(rw));
    SDL_FreeRW(rw);
    return ok ? 0 : -1;
}

// A file read whole behind an SDL stream: data1 is the bytes, data2 the read position.
struct HeldBytes {
    std::string bytes;
    std::size_t at = 0;
};

HeldBytes& held(SDL_RWops* rw) { return *static_cast<HeldBytes*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL heldSize(SDL_RWops* rw) { return static_cast<Sint64>(held(rw).bytes.size()); }

Sint64 SDLCALL heldSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    HeldBytes& h = held(rw);
    const auto length = static_cast<Sint64>(h.bytes.size());
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(h.at) : length;
    if ((whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END) || offset < -base ||
        offset > length - base)
        return SDL_SetError("seek outside the file");
    h.at = static_cast<std::size_t>(base + offset);
    return base + offset;
}

size_t SDLCALL heldRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    HeldBytes& h = held(rw);
    if (size == 0) return 0;
    const std::size_t whole = std::min(count, (h.bytes.size() - h.at) / size);
    std::memcpy(out, h.bytes.data() + h.at, whole * size);
    h.at += whole * size;
    return whole;
}

int SDLCALL heldClose(SDL_RWops* rw) {
    delete &held(rw);
    SDL_FreeRW(rw);
    return 0;
}

// A read-only SDL stream over `data` with the given operations; null when SDL has no memory.
SDL_RWops* readOnlyStream(void* data, Sint64(SDLCALL* size)(SDL_RWops*), Sint64(SDLCALL* seek)(SDL_RWops*, Sint64, int),
                          size_t(SDLCALL* read)(SDL_RWops*, void*, size_t, size_t), int(SDLCALL* close)(SDL_RWops*)) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = data;
    rw->size = size;
    rw->seek = seek;
    rw->read = read;
    rw->write = streamWrite;
    rw->close = close;
    return rw;
}

}  // namespace

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

// Anonymous memory of `size` bytes starting on a huge-page boundary, asked to be backed by huge
// pages, so that filling it takes a handful of page faults instead of one per 4 KB.
void* mapBlock(std::size_t size, std::size_t& mapped) {
    mapped = (size + HugePage - 1) / HugePage * HugePage;
    void* raw = ::mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start) ::munmap(raw, aligned - start);
    if (const std::size_t tail = start + mapped + HugePage - (aligned + mapped); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, mapped, MADV_HUGEPAGE);
    return block;
}

// Where the data file `inside` lies on disk when it is in a folder rather than an archive.
std::optional<std::string> pathOnDisk(const std::string& inside) {
    const char* from = PHYSFS_getRealDir(inside.c_str());
    if (!from || !isDirectory(from)) return std::nullopt;
    return std::string(from) + PHYSFS_getDirSeparator() + inside;
}

}  // namespace

bool HugeBuffer::reserve(std::size_t size) {
    if (memory_ && mapped_ >= size) return true;
    release();
    memory_ = size > 0 ? mapBlock(size, mapped_) : nullptr;
    if (!memory_) mapped_ = 0;
    return memory_ != nullptr;
}

void HugeBuffer::release() {
    if (memory_) ::munmap(memory_, mapped_);
    memory_ = nullptr;
    mapped_ = 0;
}

DataBlock::~DataBlock() {
    if (memory_) ::munmap(memory_, mapped_);
}

// A file on disk is mapped rather than copied: its pages are the system's file cache, so nothing
// is zeroed or copied. Every page is read in at once, so a file that cannot be read whole fails
// here (and is then read the ordinary way) instead of faulting later. False where the system
// cannot map or read it in ahead.
bool DataBlock::mapFile(const std::string& realPath) {
    const int fd = ::open(realPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info{};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size < 0x7FFFFFFF;
    void* memory = sized ? ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (memory == MAP_FAILED) return false;
    const auto length = static_cast<std::size_t>(info.st_size);
    if (::madvise(memory, length, MADV_POPULATE_READ) != 0) {
        ::munmap(memory, length);
        return false;
    }
    memory_ = memory;
    size_ = mapped_ = length;
    return true;
}

bool DataBlock::read(std::string_view path) {
    if (memory_) {
        ::munmap(memory_, mapped_);
        memory_ = nullptr;
        size_ = mapped_ = 0;
    }
    if (!gMounted && !mountDataFiles()) return false;
    const std::string inside = dataPath(path);
    if (const auto onDisk = pathOnDisk(inside); onDisk && mapFile(*onDisk)) return true;
    PHYSFS_File* file = PHYSFS_openRead(inside.c_str());
    if (!file) return false;
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    std::size_t mapped = 0;
    void* memory = length > 0 && length < 0x7FFFFFFF ? mapBlock(static_cast<std::size_t>(length), mapped) : nullptr;
    const bool ok = memory && PHYSFS_readBytes(file, memory, static_cast<PHYSFS_uint64>(length)) == length;
    PHYSFS_close(file);
    if (!ok) {
        if (memory) ::munmap(memory, mapped);
        return false;
    }
    memory_ = memory;
    size_ = static_cast<std::size_t>(length);
    mapped_ = mapped;
    return true;
}

SDL_RWops* openDataStream(std::string_view path) {
    if (!gMounted && !mountDataFiles()) return nullptr;
    const std::string inside = dataPath(path);
    if (pathOnDisk(inside)) {
        PHYSFS_File* file = PHYSFS_openRead(inside.c_str());
        if (!file) return nullptr;
        // A decoder asks for many small pieces, one after another (audio frames).
        PHYSFS_setBuffer(file, 16384);
        SDL_RWops* rw = readOnlyStream(file, fileStreamSize, fileStreamSeek, fileStreamRead, fileStreamClose);
        if (!rw) PHYSFS_close(file);
        return rw;
    }
    auto bytes = readDataFile(path);
    if (!bytes) return nullptr;
    auto* held = new HeldBytes{std::move(*bytes), 0};
    SDL_RWops* rw = readOnlyStream(held, heldSize, heldSeek, heldRead, heldClose);
    if (!rw) delete held;
    return rw;
}

}  // namespace platform::sdl

namespace platform {

std::optional<std::string> readDataFile(std::string_view path) {
    if (!sdl::gMounted && !sdl::mountDataFiles()) return std::nullopt;
    PHYSFS_File* file = PHYSFS_openRead(sdl::dataPath(path).c_str());
    if (!file) return std::nullopt;
    std::string bytes;
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    bool ok = true;
    // A file of known length is read straight into the string; the loop below then only
    // confirms its end (or reads what a file grown since holds).
    if (length > 0 && length < 0x7FFFFFFF) {
        bytes.resize(static_cast<std::size_t>(length));
        const PHYSFS_sint64 n = PHYSFS_readBytes(file, bytes.data(), static_cast<PHYSFS_uint64>(length));
        if (n < 0) ok = false;
        bytes.resize(static_cast<std::size_t>(std::max<PHYSFS_sint64>(n, 0)));
        if (ok && n < length) ok = PHYSFS_eof(file) != 0;
        if (!ok || n < length) {
            PHYSFS_close(file);
            if (!ok) return std::nullopt;
            return bytes;
        }
    }
    char buffer[65536];
    for (;;) {
        const PHYSFS_sint64 n = PHYSFS_readBytes(file, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (n < static_cast<PHYSFS_sint64>(sizeof buffer)) {
            ok = PHYSFS_eof(file) != 0;
            break;
        }
    }
    PHYSFS_close(file);
    if (!ok) return std::nullopt;
    return bytes;
}

UserFileRead readUserFile(const std::string& path, std::size_t maxBytes) {
    return sdl::readFile(sdl::userPath(path), maxBytes);
}

FileError writeUserFileAtomically(const std::string& name, std::string_view bytes, bool keepBackup) {
    if (name.empty() || name.back() == '/') return FileError::NotAFile;
    const std::string path = sdl::userPath(name);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return FileError::NotAFile;
        if (keepBackup) {
            // The backup is itself replaced whole, so a failure here leaves both files as they were.
            UserFileRead old = sdl::readFile(path, static_cast<std::size_t>(-1));
            if (!old.bytes) return old.error;
            if (const FileError error = sdl::replaceFile(path + ".bak", *old.bytes); error != FileError::None)
                return error;
        }
    }
    return sdl::replaceFile(path, bytes);
}

bool ensureFolder(const std::string& name) {
    if (name.empty()) return false;
    const std::string path = sdl::userPath(name);
    std::string partial;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        partial = path.substr(0, end);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    return sdl::isDirectory(path);
}

std::string userPathText(const std::string& path) {
    std::error_code error;
    std::string full = std::filesystem::absolute(sdl::userPath(path), error).lexically_normal().string();
    if (error) full = sdl::userPath(path);
    if (!full.empty() && full.size() > 1 && full.back() == '/') full.pop_back();
    const std::string home = sdl::getEnvironment("HOME");
    if (home.size() > 1 && full.starts_with(home) && (full.size() == home.size() || full[home.size()] == '/'))
        full = "~" + full.substr(home.size());
    return sdl::utf8ToCp932(full);
}

}  // namespace platform
