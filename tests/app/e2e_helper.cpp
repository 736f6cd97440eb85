// Helper of the end-to-end test of the real game under a virtual X server:
//   e2e_helper write-config FILE [WORD=VALUE ...]  a saved configuration
//   e2e_helper check-config FILE [WORD=VALUE ...]  640 bytes, scrambled, words as given
//   e2e_helper window-name WINDOW                  the window's UTF-8 caption
//   e2e_helper close-window WINDOW                 close it as a window manager does
//   e2e_helper window-icon WINDOW                  WxH of the window's icon, "none" without one
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/config.h"

namespace {

// Splits text such as 48=0x1: atoi stops at the equals sign, and base 0 lets the value be decimal,
// hexadecimal or, with a leading 0, octal. False means no equals sign or a word outside the
// record, so callers may index with the word after true.
bool parseAssignment(const char* text, int* word, int32_t* value) {
    const char* eq = std::strchr(text, '=');
    if (!eq) return false;
    *word = std::atoi(text);
    *value = static_cast<int32_t>(std::strtol(eq + 1, nullptr, 0));
    return *word >= 0 && *word < kConfigWords;
}

// Exit code 2 means a bad assignment and 1 a failed write. All assignments are read before the
// file is opened, so a bad one leaves an existing file alone.
int writeConfig(int argc, char** argv) {
    // Words not named on the command line keep the windowed defaults.
    setConfigDefaults(true);
    for (int i = 3; i < argc; ++i) {
        int word;
        int32_t value;
        if (!parseAssignment(argv[i], &word, &value)) return 2;
        setConfigWord(word, value);
    }
    int32_t scrambled[kConfigWords];
    // The seed is fixed, so equal arguments give equal bytes, and it is not 0, which would mark
    // the file as plain.
    scrambleConfig(configRecord(), scrambled, 12345u);
    uint8_t bytes[kConfigBytes];
    encodeConfigBytes(scrambled, bytes);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), kConfigBytes);
    return out ? 0 : 1;
}

int checkConfig(int argc, char** argv) {
    std::ifstream in(argv[2], std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != static_cast<size_t>(kConfigBytes)) {
        std::fprintf(stderr, "configuration file has %zu bytes\n", bytes.size());
        return 1;
    }
    int32_t words[kConfigWords];
    decodeConfigBytes(bytes.data(), words);
    // Must come before unscrambling, which sets the seed word back to 0.
    if (words[kCfgScrambleSeed] == 0) {
        std::fprintf(stderr, "configuration file is not scrambled\n");
        return 1;
    }
    unscrambleConfig(words);
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        int word;
        int32_t value;
        if (!parseAssignment(argv[i], &word, &value)) return 2;
        if (words[word] != value) {
            std::fprintf(stderr, "word %d is %d, expected %d\n", word, words[word], value);
            // Counts on instead of returning, so one run reports all the words that differ.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

int windowName(char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    int rc = 1;
    // The length is counted in units of 32 bits, so 1024 allows a caption of up to 4096 bytes. For
    // 8-bit text, count is then the number of bytes to print.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        std::fwrite(data, 1, count, stdout);
        std::fputc('\n', stdout);
        XFree(data);
        rc = 0;
    }
    XCloseDisplay(display);
    return rc;
}

// _NET_WM_ICON holds width, height and the pixels of each size offered.
int windowIcon(char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Two units are enough, since only the width and height at the front are wanted and the pixels
    // stay on the server.
    if (XGetWindowProperty(display, window, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 2) {
        // Xlib hands out 32-bit property items as an array of long, even where long has 64 bits,
        // so reading them as int32_t would give wrong numbers there.
        const long* words = reinterpret_cast<const long*>(data);
        std::printf("%ldx%ld\n", words[0], words[1]);
    } else {
        // A missing icon is an answer, not a failure: the exit code stays 0, and 1 is kept for a
        // display that cannot be opened.
        std::printf("none\n");
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return 0;
}

// What a window manager sends when the close button is pressed.
int closeWindow(char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has handled the request before the connection is closed.
    XSync(display, False);
    XCloseDisplay(display);
    // Success means the event was sent, not that the window has closed; the caller has to watch
    // for that itself.
    return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Each command reads argv[2] unchecked, so this test must stay ahead of them. An unknown
    // command also ends with 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: e2e_helper write-config|check-config|window-name|close-window|window-icon ARG ...\n");
        return 2;
    }
    std::string command = argv[1];
    if (command == "write-config") return writeConfig(argc, argv);
    if (command == "check-config") return checkConfig(argc, argv);
    if (command == "window-name") return windowName(argv);
    if (command == "close-window") return closeWindow(argv);
    if (command == "window-icon") return windowIcon(argv);
    return 2;
}
