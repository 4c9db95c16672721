// Plays a disc in VLC on the X display of $DISPLAY, as its own program does: in a window that takes the keys
// of the keyboard, VLC's hotkeys acting on them as on a remote control. It prints, a line each and as it
// happens, what VLC tells of the disc:
//
//     key ff54                 a key that the window took (X's key symbol)
//     button 2                 the highlighted button, whenever it changes
//     domain 2 vts 1           a change of domain (VLC numbers the title domain 2, the menus 4 and 8)
//     cell 1 program 1         each cell that starts
//     still                    the cell has been read, and VLC holds its last picture (a menu that waits)
//     stop                     the disc has ended
//     exit                     VLC has stopped playing
//
//     vlc_screen DISC [SECONDS]
//
// DISC is a DVD image or folder. It exits 0 when VLC stopped by itself, 1 when SECONDS (60) passed first, 2
// when VLC cannot start. VLC's own program refuses to run as root, which this one does not.

#include <vlc/vlc.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace {

/// What VLC's threads tell, put in lines on standard output.
class Account {
public:
    void Tell(std::string_view module, const char* message) {
        const std::string_view text(message);
        const std::lock_guard lock(mutex_);
        if (module == "xcb_window") {
            const std::size_t symbol = text.find("(X11: 0x");
            if (text.starts_with("key:") && symbol != std::string_view::npos) {
                Print("key " + std::string(text.substr(symbol + 8, text.find(')', symbol) - symbol - 8)));
            }
            return;
        }
        if (module != "dvdnav") return;
        if (text == "DVDNAV_STOP") return Print("stop");
        if (text == "DVDNAV_STILL_FRAME") return Print("still");
        if (int value = 0; Field(text, "buttonN=", value)) return Print("button " + std::to_string(value));
        if (int value = 0; Field(text, "vtsN=", value)) vts_ = value;
        if (int value = 0; Field(text, "domain=", value)) {
            return Print("domain " + std::to_string(value) + " vts " + std::to_string(vts_));
        }
        if (int value = 0; Field(text, "cellN=", value)) cell_ = value;
        if (int value = 0; Field(text, "pgN=", value)) {
            return Print("cell " + std::to_string(cell_) + " program " + std::to_string(value));
        }
    }

    void Exit() {
        {
            const std::lock_guard lock(mutex_);
            Print("exit");
            exited_ = true;
        }
        done_.notify_all();
    }

    bool WaitForExit(int seconds) {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, std::chrono::seconds(seconds), [&] { return exited_; });
    }

private:
    /// The number after `name` in one of the dvdnav module's lines "     - name=N".
    static bool Field(std::string_view text, std::string_view name, int& value) {
        const std::size_t at = text.find(name);
        if (at == std::string_view::npos || text.find("- ") == std::string_view::npos) return false;
        value = std::atoi(std::string(text.substr(at + name.size())).c_str());
        return true;
    }

    static void Print(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    std::mutex mutex_;
    std::condition_variable done_;
    bool exited_ = false;
    int vts_ = 0;
    int cell_ = 0;
};

void OnLog(void* data, int, const libvlc_log_t* context, const char* format, va_list arguments) {
    const char* module = nullptr;
    const char* file = nullptr;
    unsigned line = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    static_cast<Account*>(data)->Tell(module != nullptr ? module : "", message);
}

void OnExit(void* data) { static_cast<Account*>(data)->Exit(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vlc_screen DISC [SECONDS]\n");
        return 2;
    }
    const int limit = argc > 2 ? std::atoi(argv[2]) : 60;
    const std::string location = "dvd://" + std::string(argv[1]);
    // The disc is the one item of the playlist, which VLC's hotkeys act on. The window module reports each
    // key.
    const char* const options[] = {
        "--quiet",         "--vout=xcb_x11",        "--aout=adummy", "--no-media-library",
        "--play-and-exit", "--no-video-title-show", "--no-osd",      "--no-snapshot-preview",
        location.c_str()};
    libvlc_instance_t* vlc = libvlc_new(std::size(options), options);
    if (vlc == nullptr) {
        std::fprintf(stderr, "vlc_screen: libvlc cannot start\n");
        return 2;
    }
    Account account;
    libvlc_log_set(vlc, OnLog, &account);
    libvlc_set_exit_handler(vlc, OnExit, &account);
    if (libvlc_add_intf(vlc, "hotkeys") != 0) {
        std::fprintf(stderr, "vlc_screen: VLC has no hotkeys\n");
        libvlc_release(vlc);
        return 2;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    libvlc_playlist_play(vlc, -1, 0, nullptr);
#pragma GCC diagnostic pop
    const bool exited = account.WaitForExit(limit);
    libvlc_log_unset(vlc);
    libvlc_release(vlc);
    return exited ? 0 : 1;
}
