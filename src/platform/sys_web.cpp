// The browser (Emscripten). The game's loops block frame by frame as on
// the desktop; built with Asyncify, a sleep here hands control back to the
// page and the game goes on where it stopped when the page calls it back.
// A shown frame waits for the page's next animation frame, the browser's
// blank, so a hidden tab (no animation frames, timers slowed) holds the
// game still; the frame schedule starts anew when the tab comes back, as
// after any stall. Settings and replays live in IndexedDB: a finished file is
// written through to it at once.
#include "platform/sys.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A timer: control goes back to the page meanwhile. The waits for the
// display's blank are the animation frames of sysFrameShown; a sleep that
// waited for one too would cost a whole refresh before each present.
EM_ASYNC_JS(void, webSleep, (double us), {
    await new Promise((wake) => setTimeout(wake, us / 1000));
});

// Waits for the page's next animation frame, or only lets the page run
// (a timer of no delay) when the frame should not wait.
EM_ASYNC_JS(void, webYield, (int toNextFrame), {
    await new Promise((wake) => {
        if (toNextFrame && typeof requestAnimationFrame === "function") requestAnimationFrame(() => wake());
        else setTimeout(wake, 0);
    });
});

// The page owns the IndexedDB copy of the save folder (index.html);
// it reports a write it could not make on the page.
EM_JS(void, webSaveWritten, (), {
    if (Module.tovalineSaveWritten) Module.tovalineSaveWritten();
});

}  // namespace

int32_t sysMillis() {
    double ms = emscripten_get_now();
    return static_cast<int32_t>(static_cast<uint64_t>(ms) & 0x7FFFFFFFu);
}

void sysSleepUs(int64_t us) {
    if (us <= 0) return;
    webSleep(static_cast<double>(us));
}

int64_t sysSleepSlackUs() { return 0; }

// The browser's own language, as the page's visitor set it.
EM_JS(int, webLanguageIsJapanese, (), {
    const lang = (typeof navigator !== "undefined" && navigator.language) || "";
    return lang.toLowerCase().startsWith("ja") ? 1 : 0;
});

bool sysUserLanguageIsJapanese() { return webLanguageIsJapanese() != 0; }

void sysFrameShown(bool vsync) { webYield(vsync ? 1 : 0); }

// WebGL is there or not; SDL finds out by itself.
bool sysMayHaveGraphicsDevice() { return true; }

// A page does not start programs; the game goes on without the restart.
std::string sysProgramPath() { return ""; }
bool sysRelaunch(const std::string&, const std::vector<std::string>&) { return false; }

// The page keeps the game's folder itself (IndexedDB): no data folder of
// the player's beside it.
std::string sysPlayerDataFolder() { return ""; }

bool sysPrepareOverwrite(const std::string& path) {
    struct stat existing;
    if (stat(path.c_str(), &existing) != 0) return true;
    return S_ISREG(existing.st_mode);
}

bool sysReplaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    webSaveWritten();
    return true;
}

// The page ships the IPA Gothic face (the Windows build's) beside the
// content.
std::string sysFindJapaneseFace(int* index) {
    struct stat found;
    if (stat("/fonts/ipag.ttf", &found) != 0) return "";
    *index = 0;
    return "/fonts/ipag.ttf";
}

void* sysAllocLarge(size_t bytes) { return bytes == 0 ? nullptr : std::malloc(bytes); }
void sysFreeLarge(void* memory, size_t) { std::free(memory); }
