// The game's sounds by number: effects and voices decoded into memory with
// three overlapping plays each, music streamed with at most one track
// current while a replaced one fades out over the drawn frames.
#include "platform/sound.h"

#include <algorithm>
#include <cstdio>

#include "platform/mixer.h"
#include "platform/paths.h"

// Turns sound numbers into mixer handles and keeps a small volume state for each music track. The
// load calls fill the handle tables from the file names, and the play, stop and query calls check
// the number before using it as an index. For music, playMusic only starts a track and sets its
// level and step; musicFadeStep then moves the levels and puts them on the mixer, so it has to be
// called regularly for volumes to change or a replaced track to end. New settings reach music at
// the next musicFadeStep, but effects and voices only through applyEffectVolume.
int32_t currentMusic = -1;
int32_t musicLevel[9] = {};
int32_t musicStep[9] = {};
int32_t musicFactor[9] = {100, 100, 100, 100, 100, 100, 100, 100, 100};

int32_t effectHandle[kEffectCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t voiceHandle[kVoiceCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t musicHandle[kMusicCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

SoundSettings soundSettings;
constexpr int kPlayBuffers = 3;
// Level change per musicFadeStep call, so a track at level 80 is stopped on the 16th call.
constexpr int32_t kFadeOutStep = -5;

// The last six voices come in pairs that callers pick between.
const char* const kNarratorVoiceFiles[6] = {"se/vo_n01.wav", "se/vo_n11.wav", "se/vo_n02.wav",
                                            "se/vo_n12.wav", "se/vo_n03.wav", "se/vo_n13.wav"};

bool effectNumber(int n) { return n >= 1 && n < kEffectCount; }
bool voiceNumber(int n) { return n >= 0 && n < kVoiceCount; }
bool trackNumber(int n) { return n >= 0 && n < kMusicCount; }

// Configuration words can hold anything; the kit scale stops at 0..10000.
int32_t kitVolume(int64_t volume) { return static_cast<int32_t>(std::clamp<int64_t>(volume, 0, 10000)); }

// The pattern must take exactly one int; a name longer than 31 characters would be cut short.
std::string formatted(const char* pattern, int number) {
    char name[32];
    std::snprintf(name, sizeof(name), pattern, number);
    return name;
}

// Slots go back to -1 so that a second load or release does not delete the same handle twice.
void releaseTable(int32_t* handles, int count) {
    for (int i = 0; i < count; ++i) {
        mixerDelete(handles[i]);
        handles[i] = -1;
    }
}

}  // namespace

std::string effectFileName(int n) {
    if (!effectNumber(n)) return "";
    return formatted(n == 22 ? "se/se%02d.ogg" : "se/se%02d.wav", n);
}

std::string voiceFileName(int n) {
    if (!voiceNumber(n)) return "";
    // Voices 0 to 18 map to r01 to r19, and 19 to 31 to s01 to s13; 32 is the first entry of the
    // narrator table.
    if (n <= 18) return formatted("se/vo_r%02d.wav", n + 1);
    if (n <= 31) return formatted("se/vo_s%02d.wav", n - 18);
    return kNarratorVoiceFiles[n - 32];
}

std::string musicFileName(int track) {
    if (!trackNumber(track)) return "";
    return formatted("dat/chbgm%d.ogg", track);
}

void loadEffectsAndVoices() {
    mixerOpenDevice();
    releaseTable(effectHandle, kEffectCount);
    releaseTable(voiceHandle, kVoiceCount);
    for (int n = 1; n < kEffectCount; ++n) effectHandle[n] = mixerLoadClip(gameFilePath(effectFileName(n)), kPlayBuffers);
    for (int n = 0; n < kVoiceCount; ++n) voiceHandle[n] = mixerLoadClip(gameFilePath(voiceFileName(n)), kPlayBuffers);
    applyEffectVolume();
}

void loadMusic() {
    mixerOpenDevice();
    releaseTable(musicHandle, kMusicCount);
    for (int t = 0; t < kMusicCount; ++t) musicHandle[t] = mixerLoadStream(gameFilePath(musicFileName(t)));
    for (int t = 0; t < kMusicCount; ++t) {
        mixerSetVolume(musicHandle[t], 0);
        musicLevel[t] = 0;
    }
}

void setSoundSettings(const SoundSettings& settings) { soundSettings = settings; }

void applyEffectVolume() {
    // Widened to 64 bits so that an extreme setting cannot overflow when multiplied. With 80,
    // effects get 8000 and voices 9200; from 87 up voices reach the 10000 limit.
    int64_t se = soundSettings.seVolume;
    for (int n = 1; n < kEffectCount; ++n) mixerSetVolume(effectHandle[n], kitVolume(se * 100));
    // Voices are recorded quieter, so they get 15% more, up to full level.
    for (int n = 0; n < kVoiceCount; ++n) mixerSetVolume(voiceHandle[n], kitVolume(se * 115));
}

void playEffect(int n) {
    if (effectNumber(n)) mixerPlay(effectHandle[n], false);
}

void playVoice(int n) {
    if (!voiceNumber(n) || soundSettings.voicesOff) return;
    mixerPlay(voiceHandle[n], false);
}

void stopVoice(int n) {
    if (voiceNumber(n) && mixerCheck(voiceHandle[n]) != -1) mixerStop(voiceHandle[n]);
}

void playMusic(int n) {
    // Only -1 (fade out, start nothing) and the nine tracks mean anything.
    if (n < -1 || n >= kMusicCount) return;
    // Asking for the current track again does not restart it. After stopMusic the same number
    // starts it anew, because currentMusic is then -1.
    if (n == currentMusic) return;
    if (trackNumber(currentMusic)) musicStep[currentMusic] = kFadeOutStep;
    if (n >= 0) {
        mixerPlay(musicHandle[n], true);
        musicLevel[n] = soundSettings.bgmVolume;
        // The positive step also cancels a fade still running on this track. With a BGM volume of
        // 80, the next musicFadeStep makes 81, caps it to 80 and sets 8000.
        musicStep[n] = 1;
    }
    currentMusic = n;
}

// Cuts only the current track; one that playMusic already replaced goes on fading.
void stopMusic() {
    if (currentMusic >= 0) {
        if (trackNumber(currentMusic)) mixerStop(musicHandle[currentMusic]);
        currentMusic = -1;
    }
}

void musicFadeStep() {
    const int32_t bgm = soundSettings.bgmVolume;
    for (int i = 0; i < kMusicCount; ++i) {
        if (musicStep[i] == 0) continue;
        // A faded-out track keeps its step, so its level sits at 0 here.
        musicLevel[i] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{musicLevel[i]} + musicStep[i], INT32_MIN, INT32_MAX));
        // At BGM volume 0 a current track goes from 0 to 1 here and is then capped back to 0, so
        // it keeps playing silently. Raising the setting later lets it climb by 1 per call.
        if (musicLevel[i] < 1) {
            musicLevel[i] = 0;
            if (mixerCheck(musicHandle[i]) != -1) mixerStop(musicHandle[i]);
        }
        // A lowered BGM volume takes effect at once, also on a track that is fading out.
        if (musicLevel[i] > bgm) musicLevel[i] = bgm;
        mixerSetVolume(musicHandle[i], kitVolume(int64_t{musicFactor[i]} * musicLevel[i]));
    }
}

bool effectPlaying(int n) { return effectNumber(n) && mixerCheck(effectHandle[n]) == 1; }
bool voicePlaying(int n) { return voiceNumber(n) && mixerCheck(voiceHandle[n]) == 1; }
bool musicPlaying(int track) { return trackNumber(track) && mixerCheck(musicHandle[track]) == 1; }
int32_t musicVolume(int track) { return trackNumber(track) ? mixerVolume(musicHandle[track]) : -1; }
int32_t effectVolume(int n) { return effectNumber(n) ? mixerVolume(effectHandle[n]) : -1; }
int32_t voiceVolume(int n) { return voiceNumber(n) ? mixerVolume(voiceHandle[n]) : -1; }
int effectPlayCount(int n) { return effectNumber(n) ? mixerPlayCount(effectHandle[n]) : 0; }
int voicePlayCount(int n) { return voiceNumber(n) ? mixerPlayCount(voiceHandle[n]) : 0; }

void releaseSounds() {
    releaseTable(effectHandle, kEffectCount);
    releaseTable(voiceHandle, kVoiceCount);
    releaseTable(musicHandle, kMusicCount);
    // Without this, playMusic would ignore a request for the track that was current before the
    // release.
    currentMusic = -1;
    for (int t = 0; t < kMusicCount; ++t) {
        musicLevel[t] = 0;
        musicStep[t] = 0;
        musicFactor[t] = 100;
    }
}
