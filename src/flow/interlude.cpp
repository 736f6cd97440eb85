// The interlude loop: the captured stage picture darkening behind a scene,
// the camera pan that opens the final boss's appearance, and the scene
// chains. Dialogue is never shown in time attack; there the boss's
// appearance only pans the camera and changes the music.
#include "flow/interlude.h"

#include "actors/player.h"
#include "actors/pool.h"
#include "app/config.h"
#include "flow/gamescreen.h"
#include "flow/interlude_scenes.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "stage/stagemap.h"

namespace {

constexpr int kPanMoveFrames = 40;
constexpr int kPanHoldFrames = 30;
constexpr int32_t kPanStep = 4;

bool timeAttack() { return (playerField(fPlayMode) & 0x02) != 0; }

bool hasContent(int32_t scene) {
    return (scene >= 0 && scene <= 3) || isDialogueScene(scene) || scene == kSceneTally ||
           scene == kSceneTimeAttackResult;
}

// Forty frames of the camera sliding right, thirty of holding still; the
// panned view then becomes the picture behind the scene.
void panCamera() {
    for (int k = 0; k < kPanMoveFrames + kPanHoldFrames; ++k) {
        if (k < kPanMoveFrames) {
            int32_t x = 0;
            scrollCamera(kPanStep, 0, &x, nullptr);
            setCameraX(x);
        }
        drawGameScreen();
        endFrame();
    }
    captureScreen();
}

void sceneFrame(InterludeState& s) {
    if (s.scene <= 3) {
        formCardFrame(s);
    } else if (s.scene == kSceneTally) {
        tallyFrame(s);
    } else if (s.scene == kSceneTimeAttackResult) {
        timeAttackResultFrame(s);
    } else {
        dialogueFrame(s);
    }
}

int32_t finish(int32_t outcome) {
    setResult(outcome);
    return outcome;
}

}  // namespace

int32_t runInterlude(int32_t n) {
    if (!hasContent(n)) return finish(-1);
    InterludeState s{};
    s.scene = n;
    s.e = 0;
    s.dimmer = 160;
    s.outcome = -1;
    s.nextScene = -1;
    const int recordWord = timeAttackRecordWord();
    s.storedBest = recordWord >= 0 ? configWord(recordWord) : 0;

    for (;;) {
        if (s.scene == kScenePan && s.e == 0) panCamera();
        if (timeAttack() && s.scene >= kSceneFirstDialogue && s.scene <= 16) {
            if (s.scene == kSceneFirstDialogue) {
                playMusic(7);
                s.scene = kScenePan;  // e stays 0, so the pan runs
                continue;
            }
            return finish(-1);
        }

        s.previous = s.word;
        s.word = readInputWord();
        setBlend(0, 255);
        setBright(s.dimmer + 95, s.dimmer + 95, s.dimmer + 95);
        drawImage(0, 0, kCaptureImage);
        sceneFrame(s);

        if (kitProcessMessages() == -1) return -1;
        endFrame();
        if (s.dimmer > 0) s.dimmer -= 4;
        if (s.ended) return finish(s.outcome);
        if (s.nextScene >= 0) {
            s.scene = s.nextScene;
            s.nextScene = -1;
            s.e = 0;
        } else {
            s.e += 1;
        }
    }
}
