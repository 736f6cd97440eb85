// The game's own small sound mixer: numbered sound handles (decoded clips
// with a few play buffers each, or streamed music), a volume per handle on
// the 0..10000 scale, play, stop and a playing query. All sounds are mixed
// into the kit's one audio device (stereo 16-bit at its rate).
//
// Without a device (the headless backend, or no sound card) nothing is
// heard, but the same playing state is kept: a clip counts as playing until
// its length has passed on the kit's millisecond clock, a stream until it
// is stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_decode.h"

constexpr int kMixerSounds = 96;
constexpr int kMixerMaxBuffers = 3;
constexpr int32_t kMixerFullVolume = 10000;

// Opens the audio device once (later calls only report). True when sound is
// heard. Fixes the mixing rate, so call it before loading.
bool mixerOpenDevice();
bool mixerHasDevice();
int32_t mixerRate();

// Handles, or -1 when the file is missing, unreadable or not a usable sound.
// A clip is decoded whole and resampled to the mixing rate; buffers (1..3) is
// the number of plays of it that can overlap. A stream is decoded as it plays.
int32_t mixerLoadClip(const std::string& path, int buffers);
int32_t mixerLoadStream(const std::string& path);
void mixerDelete(int32_t handle);

// Every call below accepts any handle; an invalid one does nothing.
// The volume is clamped to 0..10000: 10000 is full level, every 100 below it
// is one decibel quieter, 0 is silent. New handles start at 10000.
void mixerSetVolume(int32_t handle, int32_t volume);
int32_t mixerVolume(int32_t handle);  // -1 for an invalid handle
// Plays from the start. A clip uses a free buffer; when all are playing, the
// oldest play is restarted. A stream has one play, which restarts.
void mixerPlay(int32_t handle, bool loop);
void mixerStop(int32_t handle);  // every play of the handle
int mixerCheck(int32_t handle);  // 1 playing, 0 silent, -1 invalid handle
int mixerPlayCount(int32_t handle);  // plays in progress (0 when invalid)

// The device callback: fills frames stereo frames. Tests call it directly.
void mixerRender(int16_t* out, int frames);

// Linear gain in 1/65536 for a volume (clamped): 65536 at 10000, 0 at 0.
int32_t mixerGain(int32_t volume);
// Converts a clip to stereo frames at outRate by linear interpolation in
// whole numbers (the same result on every machine).
void resampleToStereo(const PcmClip& clip, int32_t outRate, std::vector<int16_t>* out);
