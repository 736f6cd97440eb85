// The top-level loop. Every mode returns 0 to come back to the title; any
// other result ends the program. Only CONFIG opened from the title can ask
// for a restart.
#include "app/toploop.h"

#include "editor/editor.h"
#include "flow/playflow.h"
#include "menus/options.h"
#include "menus/result.h"
#include "menus/title.h"

int32_t demoNumber = 0;
uint8_t relaunchRequested = 0;

namespace {

constexpr TopLevelScreens kGameScreens = {
    runTitleMenu, runNormalGame, runTimeAttack, runGameResult, runOptionsMenu, runDemo, runStageEditor,
};
constexpr int kDemoCount = 4;

}  // namespace

TopLevelScreens topLevelScreens = kGameScreens;

void restoreTopLevelScreens() { topLevelScreens = kGameScreens; }

void runTopLevelLoop() {
    for (;;) {
        int code = topLevelScreens.title();
        int result = code;
        switch (code) {
            case kModeStartGame: result = topLevelScreens.normalGame(); break;
            case kModeTimeAttack: result = topLevelScreens.timeAttack(); break;
            case kModeGameResult: result = topLevelScreens.gameResult(); break;
            case kModeConfig:
                result = topLevelScreens.options(true);
                if (result == 1) {
                    // The options screen has saved already; restart in the new mode.
                    relaunchRequested = 1;
                    return;
                }
                break;
            case kModeQuit: return;
            case kModeDemo:
                result = topLevelScreens.demo(demoNumber);
                demoNumber = (demoNumber + 1) & (kDemoCount - 1);  // 0, 1, 2, 3, 0, ...
                break;
            case kModeEditor: result = topLevelScreens.editor(); break;
            default: break;  // -1: the window was closed
        }
        if (result != 0) return;
    }
}
