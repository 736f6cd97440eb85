// Placeholder bodies until this module is written.
#include "platform/sound.h"

int32_t currentMusic{};
int32_t musicLevel[9]{};
int32_t musicStep[9]{};
int32_t musicFactor[9]{};
void loadEffectsAndVoices() {}
void loadMusic() {}
void applyEffectVolume() {}
void playEffect([[maybe_unused]] int n) {}
void playVoice([[maybe_unused]] int n) {}
void stopVoice([[maybe_unused]] int n) {}
void playMusic([[maybe_unused]] int n) {}
void stopMusic() {}
void musicFadeStep() {}
bool effectPlaying([[maybe_unused]] int n) { return false; }
bool voicePlaying([[maybe_unused]] int n) { return false; }
bool musicPlaying([[maybe_unused]] int track) { return false; }
int32_t musicVolume([[maybe_unused]] int track) { return -1; }
