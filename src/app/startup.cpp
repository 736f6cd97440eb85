// Start-up and shutdown. The configuration is read before the kit starts,
// because the first run asks for the screen mode before any window exists
// and the kit is brought up in the mode the file holds.
#include "app/startup.h"

#include <cstdio>

#include "app/cmdline.h"
#include "app/colours.h"
#include "app/config.h"
#include "app/loading.h"
#include "app/logo.h"
#include "app/toploop.h"
#include "menus/timeattack.h"
#include "menus/title.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window_icon.h"

int32_t joypadsAtStart = 0;

namespace {

constexpr int kStartupVoice = 10;

// Steps of the kit set-up shared by the start and a return after a failed
// relaunch.
int bringKitUp(const KitSettings& settings) {
    lastLoadingRefreshMs = 0;
    loadingBackground = 0;
    setLoadingHooks(setLoadingBackground, refreshLoadingScreen);
    if (kitInit(settings) != 0) {
        kitMessageBox(localised("DirectX初期化に失敗しました", "The screen could not be set up"),
                      localised("だめぽ", "Tovaline"), kKitOk);
        return -1;
    }
    kitShowCursor(false);
    joypadsAtStart = kitJoypadCount();
    makeStartupColours();
    refreshLoadingScreen();
    currentMusic = -1;
    frameClock.lastPresentMs = 0;
    return 0;
}

void loadContent() {
    loadImageCatalogue();
    loadEffectsAndVoices();
    loadMusic();
}

// The relaunch did not happen (the program file is gone, say): the kit
// comes back in the mode this run started in, the player is told, and the
// new settings, saved already, apply from the next start.
int carryOnAfterFailedRelaunch(const KitSettings& running) {
    std::fprintf(stderr, "tovaline: cannot start the game again (%s); it goes on in its current screen mode\n",
                 kitRelaunchProgram().empty() ? "its program file is unknown" : kitRelaunchProgram().c_str());
    setTitleNotice("Could not restart: the new settings apply next time.");
    relaunchRequested = 0;
    if (bringKitUp(running) < 0) return -1;
    PacingSettings pacing;
    pacing.timer = !running.vsync;
    pacing.windowed = running.windowed;
    setPacingSettings(pacing);
    loadContent();
    return 0;
}

}  // namespace

KitSettings kitSettingsFromConfig() {
    KitSettings settings;
    settings.colour16 = configWord(kCfgColourMode) >= 1;
    settings.vsync = configWord(kCfgFrameControl) < 1;
    settings.windowed = screenModeForThisRun >= 0 ? screenModeForThisRun == 1 : configWord(kCfgScreenMode) >= 1;
    settings.caption = "ノルヴァ街道";
    return settings;
}

int setUpKit() {
    if (bringKitUp(kitSettingsFromConfig()) < 0) return -1;
    lastAccountMs = kitMillis();
    playPeriodStart = 0;
    resetTimeAttackCursor();
    return 0;
}

bool shutDownGame() {
    // Everything the kit held goes with it: sounds, pictures, the window.
    releaseSounds();
    resetImageCatalogue();
    loadingBackground = 0;
    kitShutdown();
    if (!relaunchRequested) return true;
    // The new instance reads the saved configuration and comes up in the
    // new screen mode; it takes the data folder over from this one.
    const bool heldFolder = unlockStateFolder();
    if (kitRelaunch()) return true;
    if (heldFolder) lockStateFolder();
    return false;
}

int runGame() {
    relaunchRequested = 0;
    demoNumber = 0;
    setTitleNotice("");
    loadWindowIcon(gameFilePath(kWindowIconName));
    if (loadConfiguration() < 0) return -1;
    // Said on stderr already; a player who started the game from a desktop
    // only sees this.
    if (!gameSavingEnabled()) setTitleNotice("Saving is off: " + savingOffReason() + ".");
    const KitSettings running = kitSettingsFromConfig();
    if (setUpKit() < 0) return -1;
    loadContent();
    playVoice(kStartupVoice);
    // A window closed during the sweep is seen by the title's first pump.
    logoSweep();
    for (;;) {
        runTopLevelLoop();
        if (shutDownGame()) return 0;
        if (carryOnAfterFailedRelaunch(running) < 0) return -1;
    }
}
