// What the run tools (tovaline-replay, runfinder) share: their file and
// folder handling, and a live time-attack run driven by a list of pad
// words on the headless kit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "replay/replay_run.h"

// The path made absolute against the working folder (unchanged if empty).
std::string toolAbsolutePath(const std::string& path);

// The game folder the running tool belongs to: its own folder when that is
// a game folder (the tool beside the game, as in the Windows zip), the
// installed game's content, or the nearest folder named "game" beside the
// tool's folder or one of its parents (a build tree).
std::string toolDefaultGameDir();

// Enters the game folder (the default one when `dir` is empty); false with
// a message on stderr naming `tool` when it cannot.
bool toolEnterGameDir(const std::string& dir, const char* tool);

bool toolReadText(const std::string& path, std::string* text);
bool toolWriteText(const std::string& path, const std::string& text);

// Whole number in lo..hi, the whole text.
bool toolParseNumber(const std::string& text, int64_t lo, int64_t hi, int64_t* out);

// One live time-attack run of the stage on a freshly started headless kit
// with the default settings (30FPS when asked): pad word k is held on the
// k-th frame from the start, nothing after the last. The window closes
// `slackFrames` frames after the last word (or after `maxFrames` frames
// when that is above 0). The kit is left running, so that the recorded
// ReplayBuffer can still be saved; `hook` runs after every stage frame.
StageRunOutcome toolRecordRun(int32_t stage, const std::vector<uint32_t>& pads, const std::string& stageFile,
                              bool fps30, int64_t maxFrames, const std::function<void()>& hook);

// The outcome line both tools print:
// stage=… frames=… result=… clear_ms=… stored_ms=… checksum=….
void toolPrintOutcome(const StageRunOutcome& r, int32_t storedMs);
