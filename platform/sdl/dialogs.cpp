// Warning boxes and the save and open dialogs, shown by zenity started as a child process with
// an argument vector, no shell, and a UTF-8 locale. A warning falls back to SDL's message box
// when zenity cannot be started, and to standard error without a display.
#include "platform/sdl/backend.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

extern char** environ;

namespace platform::sdl {
namespace {

struct ChildResult {
    bool started = false;
    int status = -1;  // exit status, -1 when killed
    std::string output;
};

bool isUtf8Locale(const char* value) {
    if (!value || !*value) return false;
    const std::string v(value);
    return v.find("UTF-8") != std::string::npos || v.find("utf8") != std::string::npos ||
           v.find("UTF8") != std::string::npos || v.find("utf-8") != std::string::npos;
}

}  // namespace

std::vector<std::string> utf8Environment(char** env) {
    // The locale that decides how the child reads its arguments: LC_ALL, else LC_CTYPE, else LANG.
    std::string effective;
    for (const char* name : {"LC_ALL=", "LC_CTYPE=", "LANG="}) {
        for (char** e = env; e && *e; ++e) {
            if (std::strncmp(*e, name, std::strlen(name)) == 0 && (*e)[std::strlen(name)] != '\0') {
                effective = *e + std::strlen(name);
                break;
            }
        }
        if (!effective.empty()) break;
    }
    std::vector<std::string> out;
    for (char** e = env; e && *e; ++e) {
        if (!isUtf8Locale(effective.c_str()) && std::strncmp(*e, "LC_ALL=", 7) == 0) continue;
        out.emplace_back(*e);
    }
    if (!isUtf8Locale(effective.c_str())) out.emplace_back("LC_ALL=C.UTF-8");
    return out;
}

namespace {

// Without a window manager nobody hands the keyboard to a new window: the dialog would open with
// the keys still going to the game. The dialog's window is found by its process id (the
// _NET_WM_PID property its toolkit sets) once it is shown, and given the focus; when the dialog
// is gone the game's window takes the focus back. With a window manager nothing is done here.
class DialogFocus {
public:
    explicit DialogFocus(SDL_Window* window) : window_(window) {
        if (!window || windowManagerRunning(window)) return;
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
        display_ = wm.info.x11.display;
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    }
    DialogFocus(const DialogFocus&) = delete;
    DialogFocus& operator=(const DialogFocus&) = delete;

    // Called while the dialog runs: gives its window the keyboard once it can take it.
    void giveTo(pid_t child) {
        if (!display_ || given_) return;
        const Window dialog = shownWindowOf(child);
        if (dialog == None) return;
        XRaiseWindow(display_, dialog);
        XSetInputFocus(display_, dialog, RevertToPointerRoot, CurrentTime);
        XFlush(display_);
        given_ = true;
    }

    // The game's window takes the keyboard back.
    void takeBack() {
        if (!display_) return;
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
        XFlush(display_);
    }

private:
    // A viewable top-level window of the process, or None.
    Window shownWindowOf(pid_t child) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return None;
        Window found = None;
        for (unsigned int i = 0; i < count && found == None; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                type == XA_CARDINAL && format == 32 && items == 1 &&
                static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == child)
                found = children[i];
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return found;
    }

    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    Atom pidAtom_ = None;
    bool given_ = false;
};

// Runs a program with these arguments and collects its standard output. The window's events
// are pumped meanwhile so that the desktop does not take the game for hung.
ChildResult runProgram(const std::vector<std::string>& args) {
    ChildResult result;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment = utf8Environment(environ);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    // posix_spawnp rather than fork: the audio thread makes this process multi-threaded, and
    // a program that cannot be started is reported by its return value.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    result.started = true;
    DialogFocus focus(backend().window);
    char buffer[4096];
    for (;;) {
        pollfd wait{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, 50);
        if (backend().window) SDL_PumpEvents();
        focus.giveTo(child);
        if (terminateAsked()) {  // the game is asked to end: the dialog closes unanswered
            ::kill(child, SIGTERM);
            break;
        }
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    focus.takeBack();
    // Keys and clicks that reached the window during the dialog are not game input.
    if (backend().window) SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    return result;
}

bool hasExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

std::optional<std::string> showFileDialog(const FileDialog& dialog, bool save) {
    std::vector<std::string> args{"zenity", "--file-selection", "--title=" + cp932ToUtf8(dialog.title)};
    if (save) {
        args.emplace_back("--save");
        if (dialog.confirmOverwrite) args.emplace_back("--confirm-overwrite");
    }
    if (!dialog.filterPattern.empty())
        args.push_back("--file-filter=" + cp932ToUtf8(dialog.filterDescription) + " | " + dialog.filterPattern);
    args.push_back("--filename=" + dialogStartPath(dialog));

    const ChildResult run = runProgram(args);
    if (!run.started) {
        showWarningUtf8("ファイル選択画面を表示できません。zenity をインストールしてください。\n"
                        "(No file dialog can be shown: the program zenity is missing.)",
                        "errer");
        return std::nullopt;
    }
    if (run.status != 0) return std::nullopt;  // 1: cancelled; anything else: no answer
    std::string path = run.output;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.empty()) return std::nullopt;
    if (!dialog.defaultExtension.empty() && !hasExtension(path)) path += "." + dialog.defaultExtension;
    return path;
}

}  // namespace

std::string dialogStartPath(const FileDialog& dialog) {
    const std::string& name = dialog.initialName;
    if (!name.empty() && name.front() == '/') return name;  // a full path chosen earlier
    std::string folder = userPath(dialog.initialFolder);
    if (folder.empty() || folder.front() != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd)) folder = folder.empty() ? std::string(cwd) : std::string(cwd) + "/" + folder;
    }
    // A trailing slash opens the folder with no name chosen.
    return folder + "/" + name;
}

bool showZenityWarning(const std::string& message, const std::string& title) {
    // --no-markup: the text is shown as it is, '<' and '&' included.
    const ChildResult run = runProgram({"zenity", "--warning", "--no-markup", "--title=" + title, "--text=" + message});
    return run.started && (run.status == 0 || run.status == 1);
}

void showWarningUtf8(const std::string& message, const std::string& title) {
    SDL_Window* window = backend().window;
    if (window) {
        if (showZenityWarning(message, title)) return;
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), message.c_str(), window) == 0) return;
    }
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), message.c_str());
}

}  // namespace platform::sdl

namespace platform {

std::string consoleText(std::string_view text) { return sdl::cp932ToUtf8(text); }

void showWarning(std::string_view text, std::string_view caption) {
    sdl::showWarningUtf8(sdl::cp932ToUtf8(text), sdl::cp932ToUtf8(caption));
}

std::optional<std::string> showSaveDialog(const FileDialog& dialog) { return sdl::showFileDialog(dialog, true); }
std::optional<std::string> showOpenDialog(const FileDialog& dialog) { return sdl::showFileDialog(dialog, false); }

}  // namespace platform
