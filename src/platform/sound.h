// Sound effects (1-25), voices (0-37) and music tracks (0-8).
#pragma once

#include <cstdint>
#include <string>

extern int32_t currentMusic;
extern int32_t musicLevel[9];
extern int32_t musicStep[9];
extern int32_t musicFactor[9];

// What the settings say about sound. The game hands them over whenever its
// configuration is loaded or changed; applyEffectVolume puts SE VOLUME on
// the loaded sounds.
struct SoundSettings {
    int32_t bgmVolume = 0;  // BGM VOLUME 0-100
    int32_t seVolume = 0;   // SE VOLUME 0-100
    bool voicesOff = false; // PLAY VOICE OFF
};
void setSoundSettings(const SoundSettings& settings);

void loadEffectsAndVoices();
void loadMusic();
void applyEffectVolume();
void playEffect(int n);
void playVoice(int n);
void stopVoice(int n);
void playMusic(int n);
void stopMusic();
void musicFadeStep();

// What plays, for logic and tests (same on both backends).
bool effectPlaying(int n);
bool voicePlaying(int n);
bool musicPlaying(int track);
int32_t musicVolume(int track);  // the kit volume 0..10000 last set

// --- The SoundTable ----------------------------------------------------------
constexpr int kEffectCount = 26;  // effects 1..25; slot 0 unused
constexpr int kVoiceCount = 38;
constexpr int kMusicCount = 9;
// Mixer handles (platform/mixer.h), -1 where the file did not load.
extern int32_t effectHandle[kEffectCount];
extern int32_t voiceHandle[kVoiceCount];
extern int32_t musicHandle[kMusicCount];

// File names relative to the game folder; "" outside the numbers.
std::string effectFileName(int n);
std::string voiceFileName(int n);
std::string musicFileName(int track);

// Kit volumes last set, -1 where the sound did not load.
int32_t effectVolume(int n);
int32_t voiceVolume(int n);
// Overlapping plays in progress of one effect or voice (0..3).
int effectPlayCount(int n);
int voicePlayCount(int n);

// Frees every sound and puts the music state back to its start-up values
// (shutdown, and tests that load several times).
void releaseSounds();
