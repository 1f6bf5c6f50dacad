// Data files through PhysicsFS, and the user's own files (saves) through POSIX calls.
// Where both live is chosen at start-up from the executable's place: an installed game (its
// data folder at <bin>/VELTRASK_DATA_FROM_BIN) reads that folder and keeps the player's files
// under $XDG_DATA_HOME/veltrask; any other build uses the working directory for both.
// The data root folder is mounted as it is; an archive Data.<extension> (zip format) in that
// folder, when present, is mounted over Data/ and wins over the folder. The archive holds the
// contents of the folder: its entry "Info/const.csv" is read as "Data/Info/const.csv".
// Every data file, from the folder or the archive, is read under the rules of platform.h: a
// file on disk is looked at before it is opened and opened without waiting, so nothing that
// stands in a data file's place (a pipe, a device) can hold the game up or fill its memory.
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

// Removes what stands at `path` unless it is a folder with something in it; errno tells why not.
bool removeStale(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    return (errno == EISDIR || errno == EPERM) && ::rmdir(path.c_str()) == 0;
}

// The bytes `write` puts in a temporary file beside the target, on the disk, then renamed over
// it. A temporary file left behind by an earlier run (a file, a link, a pipe, an empty folder) is
// removed first; one that cannot be removed (a folder with files in it) is reported as a name
// taken by something that is not a file.
template <typename Writer>
FileError replaceFileWith(const std::string& path, Writer write) {
    const std::string temp = path + ".tmp";
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) break;
        if (!removeStale(temp)) return errno == ENOTEMPTY || errno == EEXIST ? FileError::NotAFile : errorOf(errno);
    }
    if (fd < 0) return errorOf(errno);
    FileError error = FileError::None;
    if (!write(fd) || ::fsync(fd) != 0) error = errorOf(errno);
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

FileError replaceFile(const std::string& path, std::string_view bytes) {
    return replaceFileWith(path, [&](int fd) { return writeAll(fd, bytes); });
}

// Opens a regular file of at most maxBytes for reading without ever blocking: what the name
// stands for is looked at before it is opened (a pipe, a device or a folder is never opened),
// the opening does not wait (as it would on a pipe with no writer), and the file opened is looked
// at again. Its descriptor, or -1 with `error` set; `size` is its size in bytes either way once
// known (a file over the limit tells its size).
int openRegularFile(const std::string& path, std::uint64_t maxBytes, FileError& error, std::uint64_t& size) {
    struct stat info {};
    const auto refused = [&](FileError why) {
        error = why;
        return -1;
    };
    if (::stat(path.c_str(), &info) != 0) return refused(errorOf(errno));
    if (!S_ISREG(info.st_mode)) return refused(FileError::NotAFile);
    size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxBytes) return refused(FileError::TooLarge);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refused(errorOf(errno));
    FileError why = FileError::None;
    if (::fstat(fd, &info) != 0) why = errorOf(errno);
    else if (!S_ISREG(info.st_mode)) why = FileError::NotAFile;  // replaced since it was looked at
    else if (size = static_cast<std::uint64_t>(info.st_size); size > maxBytes) why = FileError::TooLarge;
    if (why != FileError::None) {
        ::close(fd);
        return refused(why);
    }
    error = FileError::None;
    return fd;
}

// The rest of an opened file, at most maxBytes in all: a file grown past the limit since it was
// opened is refused (TooLarge) rather than read on.
UserFileRead readOpened(int fd, std::uint64_t size, std::uint64_t maxBytes) {
    UserFileRead result;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result.error = errorOf(errno);
        if (n <= 0) break;
        if (static_cast<std::uint64_t>(n) > maxBytes - bytes.size()) {
            result.error = FileError::TooLarge;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (result.error == FileError::None) result.bytes = std::move(bytes);
    return result;
}

// A regular file of at most maxBytes, read without ever blocking on a pipe.
UserFileRead readFile(const std::string& path, std::uint64_t maxBytes) {
    UserFileRead result;
    std::uint64_t size = 0;
    const int fd = openRegularFile(path, maxBytes, result.error, size);
    if (fd < 0) return result;
    result = readOpened(fd, size, maxBytes);
    ::close(fd);
    return result;
}

// The file `path` copied to `backup` a megabyte at a time, through a temporary file.
FileError copyInPieces(const std::string& path, const std::string& backup) {
    FileError error = FileError::None;
    std::uint64_t size = 0;
    const int from = openRegularFile(path, static_cast<std::uint64_t>(-1), error, size);
    if (from < 0) return error;
    std::string piece(std::size_t{1} << 20, '\0');
    error = replaceFileWith(backup, [&](int to) {
        for (;;) {
            const ssize_t n = ::read(from, piece.data(), piece.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n == 0;
            if (!writeAll(to, std::string_view(piece.data(), static_cast<std::size_t>(n)))) return false;
        }
    });
    ::close(from);
    return error;
}

// Keeps the existing file `path` as `backup` without reading it: the backup becomes a second
// name of the same file, given under a temporary name and then renamed over the old backup, so
// a failure at any moment leaves the old backup whole. Where the file system has no such names,
// the file is copied piece by piece instead.
FileError keepAsBackup(const std::string& path, const std::string& backup) {
    const std::string temp = backup + ".tmp";
    if (!removeStale(temp)) return errno == ENOTEMPTY || errno == EEXIST ? FileError::NotAFile : errorOf(errno);
    if (::link(path.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), backup.c_str()) == 0) return FileError::None;
        const FileError error = errorOf(errno);
        ::unlink(temp.c_str());
        return error;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV) return errorOf(errno);
    return copyInPieces(path, backup);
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

FileError copyAsBackup(const std::string& path, const std::string& backup) {
    return copyInPieces(userPath(path), userPath(backup));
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

size_t SDLCALL streamWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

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

// Where the data file `inside` lies on disk when it is in a folder rather than an archive.
std::optional<std::string> pathOnDisk(const std::string& inside) {
    const char* from = PHYSFS_getRealDir(inside.c_str());
    if (!from || !isDirectory(from)) return std::nullopt;
    return std::string(from) + PHYSFS_getDirSeparator() + inside;
}

// A data file refused unread, on standard error; its reader then reports it as unreadable.
void refuseDataFile(std::string_view path, const std::string& why) {
    std::fprintf(stderr, "Veltrask: data file %.*s refused: %s\n", static_cast<int>(path.size()), path.data(),
                 why.c_str());
}

void refuseDataFile(std::string_view path, FileError error, std::uint64_t size) {
    if (error == FileError::NotAFile)
        refuseDataFile(path, "not a regular file (a pipe, a device or a folder)");
    else if (error == FileError::TooLarge)
        refuseDataFile(path, std::to_string(size) + " bytes, more than the " + std::to_string(dataFileLimit(path)) +
                                 " bytes a file of its kind may hold");
}

// A data file that lies on disk, opened under the data-file rules (see dataFileLimit); -1 when
// it is missing or refused.
int openDataFileOnDisk(const std::string& onDisk, std::string_view path, std::uint64_t& size) {
    FileError error = FileError::None;
    const int fd = openRegularFile(onDisk, dataFileLimit(path), error, size);
    if (fd < 0) refuseDataFile(path, error, size);
    return fd;
}

// A data file inside the archive, under the same rules; its length is the one the archive
// declares. Null when it is missing or refused.
PHYSFS_File* openDataFileInArchive(const std::string& inside, std::string_view path, std::uint64_t& size) {
    PHYSFS_Stat info{};
    if (!PHYSFS_stat(inside.c_str(), &info)) return nullptr;
    if (info.filetype != PHYSFS_FILETYPE_REGULAR) {
        refuseDataFile(path, FileError::NotAFile, 0);
        return nullptr;
    }
    PHYSFS_File* file = PHYSFS_openRead(inside.c_str());
    if (!file) return nullptr;
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    size = length < 0 ? 0 : static_cast<std::uint64_t>(length);
    if (length < 0 || size > dataFileLimit(path)) {
        if (length >= 0) refuseDataFile(path, FileError::TooLarge, size);
        PHYSFS_close(file);
        return nullptr;
    }
    return file;
}

// Whether a picture's declared size is within MaxPictureSide on both sides (bytes that are no
// PNG are left to the decoder to refuse).
bool pictureSizeAllowed(std::string_view bytes, std::string_view path) {
    if (!path.ends_with(".png") || bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return true;
    const auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t width = word(16), height = word(20);
    constexpr auto Largest = static_cast<std::uint32_t>(MaxPictureSide);
    if (width <= Largest && height <= Largest) return true;
    refuseDataFile(path, "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                             std::to_string(MaxPictureSide) + " on a side");
    return false;
}

// Reads `size` bytes from an opened file into `out`; false when fewer are there.
bool readExactly(int fd, void* out, std::uint64_t size) {
    auto* to = static_cast<char*>(out);
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, to + done, static_cast<std::size_t>(std::min<std::uint64_t>(size - done, 1 << 24)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

DataBlock::~DataBlock() {
    if (mapping_) ::munmap(mapping_, size_);
}

// A file on disk is mapped rather than copied: its pages are the system's file cache, so nothing
// is zeroed or copied. Every page is read in at once, so a file that cannot be read whole fails
// here (and is then read the ordinary way) instead of faulting later. False where the system
// cannot map or read it in ahead.
bool DataBlock::mapFile(int fd, std::size_t size) {
    void* memory = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (memory == MAP_FAILED) return false;
    if (::madvise(memory, size, MADV_POPULATE_READ) != 0) {
        ::munmap(memory, size);
        return false;
    }
    mapping_ = memory;
    size_ = size;
    return true;
}

bool DataBlock::read(std::string_view path) {
    if (mapping_) ::munmap(mapping_, size_);
    mapping_ = nullptr;
    size_ = 0;
    copy_.release();
    if (!gMounted && !mountDataFiles()) return false;
    const std::string inside = dataPath(path);
    std::uint64_t length = 0;
    if (const auto onDisk = pathOnDisk(inside)) {
        const int fd = openDataFileOnDisk(*onDisk, path, length);
        if (fd < 0) return false;
        bool ok = length > 0 && mapFile(fd, static_cast<std::size_t>(length));
        if (!ok && length > 0) {
            ok = copy_.reserve(static_cast<std::size_t>(length)) && readExactly(fd, copy_.data(), length);
            if (ok) size_ = static_cast<std::size_t>(length);
            else copy_.release();
        }
        ::close(fd);
        return ok;
    }
    PHYSFS_File* file = openDataFileInArchive(inside, path, length);
    if (!file) return false;
    const bool ok = length > 0 && copy_.reserve(static_cast<std::size_t>(length)) &&
                    PHYSFS_readBytes(file, copy_.data(), length) == static_cast<PHYSFS_sint64>(length);
    PHYSFS_close(file);
    if (!ok) {
        copy_.release();
        return false;
    }
    size_ = static_cast<std::size_t>(length);
    return true;
}

SDL_RWops* openDataStream(std::string_view path) {
    if (!gMounted && !mountDataFiles()) return nullptr;
    const std::string inside = dataPath(path);
    if (const auto onDisk = pathOnDisk(inside)) {
        std::uint64_t size = 0;
        const int fd = openDataFileOnDisk(*onDisk, path, size);
        if (fd < 0) return nullptr;
        // A regular file never makes a read wait long; the stream reads it the ordinary way.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        FILE* file = ::fdopen(fd, "rb");
        if (!file) {
            ::close(fd);
            return nullptr;
        }
        // A decoder asks for many small pieces, one after another (audio frames).
        std::setvbuf(file, nullptr, _IOFBF, 16384);
        SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
        if (!rw) std::fclose(file);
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
    const std::string inside = sdl::dataPath(path);
    std::uint64_t size = 0;
    std::optional<std::string> bytes;
    if (const auto onDisk = sdl::pathOnDisk(inside)) {
        const int fd = sdl::openDataFileOnDisk(*onDisk, path, size);
        if (fd < 0) return std::nullopt;
        UserFileRead read = sdl::readOpened(fd, size, dataFileLimit(path));
        ::close(fd);
        if (read.error == FileError::TooLarge) sdl::refuseDataFile(path, "grew past its limit while being read");
        bytes = std::move(read.bytes);
    } else {
        PHYSFS_File* file = sdl::openDataFileInArchive(inside, path, size);
        if (!file) return std::nullopt;
        // Exactly the length the archive declares, and nothing after it.
        std::string read(static_cast<std::size_t>(size), '\0');
        char past = 0;
        if (PHYSFS_readBytes(file, read.data(), size) == static_cast<PHYSFS_sint64>(size) &&
            PHYSFS_readBytes(file, &past, 1) == 0 && PHYSFS_eof(file))
            bytes = std::move(read);
        PHYSFS_close(file);
    }
    if (bytes && !sdl::pictureSizeAllowed(*bytes, path)) return std::nullopt;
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
            if (const FileError error = sdl::keepAsBackup(path, path + ".bak"); error != FileError::None) return error;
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
