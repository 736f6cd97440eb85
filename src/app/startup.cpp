// Start-up and shutdown. The configuration is read before the kit starts,
// because the first run asks for the screen mode before any window exists
// and the kit is brought up in the mode the file holds.
#include "app/startup.h"

#include "app/cmdline.h"
#include "app/colours.h"
#include "app/config.h"
#include "app/loading.h"
#include "app/logo.h"
#include "app/toploop.h"
#include "menus/timeattack.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window_icon.h"

int32_t joypadsAtStart = 0;

namespace {

constexpr int kStartupVoice = 10;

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
    lastLoadingRefreshMs = 0;
    loadingBackground = 0;
    setLoadingHooks(setLoadingBackground, refreshLoadingScreen);
    if (kitInit(kitSettingsFromConfig()) != 0) {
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
    lastAccountMs = kitMillis();
    playPeriodStart = 0;
    resetTimeAttackCursor();
    return 0;
}

void shutDownGame() {
    // Everything the kit held goes with it: sounds, pictures, the window.
    releaseSounds();
    resetImageCatalogue();
    loadingBackground = 0;
    kitShutdown();
    // The new instance reads the saved configuration and comes up in the
    // new screen mode; whether it started is not checked.
    if (relaunchRequested) kitRelaunch();
}

int runGame() {
    relaunchRequested = 0;
    demoNumber = 0;
    loadWindowIcon(gameFilePath(kWindowIconName));
    if (loadConfiguration() < 0) return -1;
    if (setUpKit() < 0) return -1;
    loadImageCatalogue();
    loadEffectsAndVoices();
    loadMusic();
    playVoice(kStartupVoice);
    // A window closed during the sweep is seen by the title's first pump.
    logoSweep();
    runTopLevelLoop();
    shutDownGame();
    return 0;
}
