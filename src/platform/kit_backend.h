// What each backend supplies to kit.cpp, which forwards the public kit calls
// to the backend chosen at start-up.
#pragma once

#include "platform/kit.h"

struct KitOps {
    int (*init)(const KitSettings&);
    void (*shutdown)();
    void (*present)(const uint32_t* pixels);
    void (*endFrame)(const KitFrameEnd& frame, const uint32_t* pixels);
    int (*waitPumping)(int ms);
    int (*processMessages)();
    int32_t (*millis)();
    uint32_t (*readPad)(int device);
    int (*joypadCount)();
    void (*mouse)(int* x, int* y);
    int (*mouseButtons)();
    void (*showCursor)(bool show);
    int (*messageBox)(const std::string& text, const std::string& caption, KitButtons buttons);
    bool (*relaunch)();
    bool (*openAudio)(KitAudioCallback callback);
    int (*audioRate)();
    void (*lockAudio)();
    void (*unlockAudio)();
};

const KitOps& sdlKitOps();
const KitOps& headlessKitOps();
