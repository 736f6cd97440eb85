// Sound effects (1-25), voices (0-37) and music tracks (0-8).
#pragma once

#include <cstdint>

extern int32_t currentMusic;
extern int32_t musicLevel[9];
extern int32_t musicStep[9];
extern int32_t musicFactor[9];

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
