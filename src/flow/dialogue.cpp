// The final boss's form title cards and the dialogue scenes: a portrait
// sliding in from its side, the spoken line's voice and its caption over a
// dark band.
#include <algorithm>

#include "flow/interlude.h"
#include "flow/interlude_scenes.h"
#include "platform/images.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int32_t kCardLastFrame = 120;
constexpr int kCardSpinImage = 1796;
constexpr int kCardFigureImage = 27;
constexpr int kFirstFormNameText = 36;
// Each caption picture has an English twin at its number + 100.
constexpr int32_t kEnglishCaptionOffset = 100;

struct DialogueScene {
    int32_t scene;
    int32_t voice;
    int32_t portrait;
    bool fromLeft;
    int32_t caption;
    int32_t limit;   // the scene moves on after this frame even without JUMP
    int32_t next;    // following scene, or -1 at the end of the chain
};

const DialogueScene kDialogues[] = {
    {4, 12, 28, true, 1797, 359, 5},   {5, 19, 26, false, 1798, 359, 6},  {6, 13, 29, true, 1799, 299, 7},
    {7, 20, 26, false, 1800, 359, -1}, {8, 27, 26, false, 1801, 359, -1}, {10, 14, 29, true, 1811, 359, 11},
    {11, 29, 26, false, 1812, 119, 12}, {12, 15, 28, true, 1813, 359, 13}, {13, 30, 26, false, 1814, 299, 14},
    {14, 16, 28, true, 1815, 359, 15}, {15, 31, 26, false, 1816, 299, 16}, {16, 17, 28, true, 1817, 359, -1},
};

const DialogueScene* findDialogue(int32_t scene) {
    for (const DialogueScene& d : kDialogues)
        if (d.scene == scene) return &d;
    return nullptr;
}

// The last scene of a chain decides the outcome: the boss's defeat clears
// the stage, the others let play go on.
void endChain(InterludeState& s, const DialogueScene& d) {
    if (d.scene == 7) stopVoice(d.voice);
    s.outcome = d.scene == kSceneBossDefeated ? 3 : -1;
    s.ended = true;
}

}  // namespace

void formCardFrame(InterludeState& s) {
    const int32_t e = s.e;
    int32_t m = e > 88 ? 959 - 8 * e : 8 * e;
    m = std::min(m, 255);
    resetBright();
    setBlend(1, m / 2);
    const float fe = static_cast<float>(e);
    drawImageRotated(160, 400 - e, (160.0f - fe) * 0.01f, fe * kPi / 160.0f, kCardSpinImage);
    drawImageRotated(240 + e, 160, (fe + 60.0f) * 0.005f, -fe * kPi / 96.0f, kCardSpinImage);
    drawImageRotated(480 - e, 280, (fe + 40.0f) * 0.01f, fe * kPi / 128.0f, kCardSpinImage);
    setBlend(1, m);
    drawImage(160 + e, 0, kCardFigureImage);
    setBlend(1, std::min(4 * e, 255));
    drawTextSmall(224, 260 - 2 * e, kFirstFormNameText + s.scene);
    if (e >= kCardLastFrame) {
        s.outcome = -1;
        s.ended = true;
    }
}

bool isDialogueScene(int32_t scene) { return findDialogue(scene) != nullptr; }

void dialogueFrame(InterludeState& s) {
    const DialogueScene* found = findDialogue(s.scene);
    if (!found) {
        s.ended = true;
        return;
    }
    const DialogueScene& d = *found;
    const int32_t e = s.e;
    if (e == 0) {
        playVoice(d.voice);
        if (d.scene == 7) playMusic(7);
    }
    resetBright();
    const int32_t o = std::min(4 * e, 255);
    setBlend(1, o);
    // The ending's last line fades its speaker out into a pale blue.
    if (d.scene == 16) setBright(255 - o, 255 - o, 255);
    const int32_t slide = std::min(e, 32);
    drawImage(d.fromLeft ? slide - 32 : 192 - slide, 0, d.portrait);
    resetBright();
    setBlend(1, o / 2);
    fillBox(0, 400, 640, 440, makeColour(0, 0, 0));
    setBlend(1, o);
    if (d.scene == 16 && e == 90) {
        playEffect(25);
        stopMusic();
    }
    // The long caption of scene 6 drifts left as it is read.
    const int cx = d.scene == 6 ? 420 - e / 2 : 320;
    const int32_t caption = d.caption + (textLanguage() == TextLanguage::English ? kEnglishCaptionOffset : 0);
    drawImageRotated(cx, 420, 1.0f, 0.0f, caption);

    if (!jumpReleased(s) && e <= d.limit) return;
    if (d.next < 0) {
        endChain(s, d);
        return;
    }
    stopVoice(d.voice);
    s.nextScene = d.next;
}
