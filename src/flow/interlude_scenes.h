// The scenes an interlude is made of, one frame at a time. runInterlude
// (flow/interlude.cpp) owns the loop, the frozen picture behind the scene
// and the message pump; each scene draws its frame over that picture and
// says when its chain has ended.
#pragma once

#include <cstdint>

struct InterludeState {
    int32_t scene;
    int32_t e;            // frame of the current scene, 0 on its first frame
    int32_t dimmer;       // the frozen picture darkens from 255 to 95
    int32_t word;         // InputWord of this frame
    int32_t previous;     // and of the previous one
    int32_t outcome;      // -1 play on, 3 stage cleared
    int32_t nextScene;    // set by a dialogue scene handing over, else -1
    bool ended;
    int32_t storedBest;   // time-attack best of the stage when the screen opened
};

inline bool jumpReleased(const InterludeState& s) { return (s.previous & 0x10) && !(s.word & 0x10); }

void formCardFrame(InterludeState& s);
bool isDialogueScene(int32_t scene);
void dialogueFrame(InterludeState& s);
void tallyFrame(InterludeState& s);
void timeAttackResultFrame(InterludeState& s);
// ConfigRecord word of the time-attack best of the player's stage, or -1
// when the stage has no such word.
int timeAttackRecordWord();
