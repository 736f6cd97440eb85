// The game's sound rules: the SoundTable and its files, the volumes taken
// from the configuration, PLAY VOICE, three overlapping plays, and the music
// switch with its fade-out over drawn frames. Runs on the headless kit,
// where clips play for their length on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "platform/sound_fixtures.h"

namespace {

using soundfix::oggBytes;
using soundfix::sawtooth;
using soundfix::wavBytes;
using soundfix::writeBytes;

// 4410 frames at 44100 Hz: exactly 100 ms.
std::vector<uint8_t> clipOf100Ms() { return wavBytes(44100, 1, 16, sawtooth(4410, 1, 100, 8000)); }

// Fixture for the sound tests. GoogleTest builds a fresh object for each test and destroys it
// after TearDown, so the sounds are released while folder_ still exists. Files have to be written
// before the loaders run; a test that writes none of a clip's bytes gets the handle -1 for it.
class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        headlessReset();
        releaseSounds();
        setConfigDefaults(true);
    }
    void TearDown() override { releaseSounds(); }

    // Every file of the table, in the layouts the sound files come in.
    void writeWholeTable() {
        // Effects count from 1, voices and music from 0. The parity of n picks rate and channels,
        // and multiples of 3 get 8 bits: effect 3 is 22050 Hz stereo 8-bit, effect 4 is 44100 Hz
        // mono 16-bit. Effect 22 is the one Ogg file among the effects.
        for (int n = 1; n <= 25; ++n) {
            if (n == 22) writeBytes(effectFileName(n), oggBytes(22050, 1, 2205));
            else writeBytes(effectFileName(n), wavBytes(n % 2 ? 22050 : 44100, 1 + n % 2, n % 3 ? 16 : 8,
                                                        sawtooth(2000, 1 + n % 2, 40, 9000)));
        }
        for (int v = 0; v < 38; ++v) writeBytes(voiceFileName(v), wavBytes(22050, 1, 16, sawtooth(6615, 1, 60, 9000)));
        for (int t = 0; t < 9; ++t) writeBytes(musicFileName(t), oggBytes(44100, 2, 4410));
    }
    void loadAll() {
        loadEffectsAndVoices();
        loadMusic();
    }
    void advanceMs(int ms) { kitWaitPumping(ms); }

    soundfix::ScratchGameFolder folder_;
};

// Voice numbers run through r01 to r19 (0 to 18) and s01 to s13 (19 to 31), then alternate between
// n0x and n1x, so 34 is n02 and 35 is n12. A number just outside a family's range gives an empty
// name.
TEST_F(SoundTest, FileNamesFollowTheSoundTable) {
    struct Case {
        std::string actual, expected;
    } cases[] = {
        {effectFileName(1), "se/se01.wav"},    {effectFileName(21), "se/se21.wav"},
        {effectFileName(22), "se/se22.ogg"},   {effectFileName(25), "se/se25.wav"},
        {voiceFileName(0), "se/vo_r01.wav"},   {voiceFileName(18), "se/vo_r19.wav"},
        {voiceFileName(19), "se/vo_s01.wav"},  {voiceFileName(31), "se/vo_s13.wav"},
        {voiceFileName(32), "se/vo_n01.wav"},  {voiceFileName(33), "se/vo_n11.wav"},
        {voiceFileName(34), "se/vo_n02.wav"},  {voiceFileName(35), "se/vo_n12.wav"},
        {voiceFileName(36), "se/vo_n03.wav"},  {voiceFileName(37), "se/vo_n13.wav"},
        {musicFileName(0), "dat/chbgm0.ogg"},  {musicFileName(8), "dat/chbgm8.ogg"},
        {effectFileName(0), ""},               {effectFileName(26), ""},
        {voiceFileName(-1), ""},               {voiceFileName(38), ""},
        {musicFileName(9), ""},                {musicFileName(-1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(SoundTest, LoadsEveryFileOfTheTable) {
    writeWholeTable();
    loadAll();
    for (int n = 1; n <= 25; ++n) EXPECT_GE(effectHandle[n], 0) << "effect " << n;
    for (int v = 0; v < 38; ++v) EXPECT_GE(voiceHandle[v], 0) << "voice " << v;
    for (int t = 0; t < 9; ++t) {
        EXPECT_GE(musicHandle[t], 0) << "track " << t;
        // A loaded but silent track reports 0, while a track without a handle reports -1, so this
        // also tells the two apart.
        EXPECT_EQ(musicVolume(t), 0) << "music loads silent";
        EXPECT_EQ(musicLevel[t], 0);
        EXPECT_FALSE(musicPlaying(t));
    }
    // Loading again replaces the sounds instead of filling the mixer.
    loadAll();
    for (int n = 1; n <= 25; ++n) EXPECT_GE(effectHandle[n], 0) << "effect " << n;
}

TEST_F(SoundTest, EffectAndVoiceVolumesComeFromSeVolume) {
    writeWholeTable();
    loadAll();
    struct Case {
        // Volumes are in hundredths of a percent point: an effect gets seVolume * 100, a voice
        // seVolume * 115 capped at 10000. The pair 87 and 86 sits on either side of the cap: 87 *
        // 115 = 10005 becomes 10000, while 86 * 115 = 9890 stays.
        int32_t seVolume, effect, voice;
    } cases[] = {{90, 9000, 10000}, {100, 10000, 10000}, {87, 8700, 10000}, {86, 8600, 9890},
                 {50, 5000, 5750},  {1, 100, 115},       {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seVolume);
        setConfigWord(kCfgSeVolume, c.seVolume);
        applyEffectVolume();
        for (int n = 1; n <= 25; ++n) ASSERT_EQ(effectVolume(n), c.effect) << n;
        for (int v = 0; v < 38; ++v) ASSERT_EQ(voiceVolume(v), c.voice) << v;
    }
    // The start-up load applies the configured volume by itself.
    setConfigWord(kCfgSeVolume, 90);
    loadEffectsAndVoices();
    EXPECT_EQ(effectVolume(9), 9000);
    EXPECT_EQ(voiceVolume(10), 10000);
}

TEST_F(SoundTest, PlayVoiceOffSilencesVoicesButNotEffects) {
    writeWholeTable();
    loadAll();
    // The word works the opposite way to its name: 1 turns voices off and 0 turns them on.
    setConfigWord(kCfgPlayVoice, 1);
    playVoice(10);
    playEffect(5);
    EXPECT_FALSE(voicePlaying(10));
    EXPECT_TRUE(effectPlaying(5));

    setConfigWord(kCfgPlayVoice, 0);
    // Nothing is reloaded in between, so the switch has to be read at the time of each play.
    playVoice(10);
    EXPECT_TRUE(voicePlaying(10));
    stopVoice(10);
    EXPECT_FALSE(voicePlaying(10));
    // The clock never moves in this test, so the effect started above cannot have run out by
    // itself.
    EXPECT_TRUE(effectPlaying(5)) << "stopping a voice leaves effects alone";
}

TEST_F(SoundTest, ClipsPlayForTheirLength) {
    writeBytes(effectFileName(3), clipOf100Ms());
    writeBytes(voiceFileName(20), wavBytes(11025, 2, 8, sawtooth(2205, 2, 50, 9000)));  // 200 ms
    loadEffectsAndVoices();
    playEffect(3);
    playVoice(20);
    // Stepping to 99 ms and then to 100 pins the exact end: a clip already counts as finished at
    // its full length, not one millisecond later.
    advanceMs(99);
    EXPECT_TRUE(effectPlaying(3));
    advanceMs(1);
    EXPECT_FALSE(effectPlaying(3));
    EXPECT_TRUE(voicePlaying(20));
    advanceMs(100);
    EXPECT_FALSE(voicePlaying(20));
}

// Up to three plays of one clip overlap; a fourth restarts the oldest.
TEST_F(SoundTest, ThreeOverlappingPlaysAndTheFourthRestartsTheOldest) {
    writeBytes(effectFileName(7), clipOf100Ms());
    writeBytes(voiceFileName(7), clipOf100Ms());
    loadEffectsAndVoices();
    struct Family {
        const char* name;
        // Effects and voices share these signatures, so one sequence of plays checks both
        // families.
        void (*play)(int);
        int (*count)(int);
    } families[] = {{"effect", playEffect, effectPlayCount}, {"voice", playVoice, voicePlayCount}};
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        headlessReset();
        // Plays start at 0, 20, 40 and 60 ms and last 100 ms.
        for (int k = 0; k < 4; ++k) {
            f.play(7);
            // The counts are 1, 2, 3 and again 3, as the fourth play takes over a slot instead of
            // adding one.
            EXPECT_EQ(f.count(7), std::min(k + 1, 3));
            advanceMs(20);
        }
        advanceMs(20);  // 100 ms: the play from 0 would have ended, but it was restarted at 60
        EXPECT_EQ(f.count(7), 3);
        advanceMs(20);  // 120 ms: the play from 20 has ended
        EXPECT_EQ(f.count(7), 2);
        // 140 ms: the play from 40 has ended. The one left was restarted at 60, so it runs until
        // 160 and the next step brings the count to 0.
        advanceMs(20);
        EXPECT_EQ(f.count(7), 1);
        advanceMs(20);
        EXPECT_EQ(f.count(7), 0);
    }
}

TEST_F(SoundTest, MusicSwitchFadesTheOldTrackPerDrawnFrame) {
    writeWholeTable();
    loadAll();
    setConfigWord(kCfgBgmVolume, 100);
    playMusic(2);
    EXPECT_EQ(currentMusic, 2);
    EXPECT_EQ(musicLevel[2], 100);
    EXPECT_EQ(musicStep[2], 1);
    EXPECT_TRUE(musicPlaying(2));
    // The level is already at the BGM volume, so the step of +1 is capped there: it stays 100, and
    // the mixer volume is 100 * 100 = 10000.
    musicFadeStep();
    EXPECT_EQ(musicVolume(2), 10000);

    playMusic(5);
    EXPECT_EQ(currentMusic, 5);
    EXPECT_EQ(musicStep[2], -5);
    EXPECT_EQ(musicLevel[5], 100) << "the new track starts at the full BGM level";
    EXPECT_TRUE(musicPlaying(2)) << "the old track is still heard";
    EXPECT_TRUE(musicPlaying(5));
    // Nineteen steps of -5 take the level from 100 to 5, which is still audible at volume 500, so
    // the track must keep playing until the next step.
    for (int frame = 1; frame <= 19; ++frame) {
        musicFadeStep();
        ASSERT_EQ(musicLevel[2], 100 - 5 * frame);
        ASSERT_EQ(musicVolume(2), 100 * (100 - 5 * frame));
        ASSERT_TRUE(musicPlaying(2));
        ASSERT_EQ(musicVolume(5), 10000);
    }
    musicFadeStep();  // the 20th drawn frame silences and stops it
    EXPECT_EQ(musicLevel[2], 0);
    EXPECT_EQ(musicVolume(2), 0);
    EXPECT_FALSE(musicPlaying(2));
    EXPECT_TRUE(musicPlaying(5));
    // One more step with -5 still in place must hold the level at 0 rather than take it below.
    musicFadeStep();
    EXPECT_EQ(musicStep[2], -5) << "a faded-out track keeps its step";
    EXPECT_EQ(musicLevel[2], 0);
    EXPECT_FALSE(musicPlaying(2));
}

TEST_F(SoundTest, BgmVolumeChangesReachTheCurrentTrack) {
    writeWholeTable();
    loadAll();
    setConfigWord(kCfgBgmVolume, 80);
    playMusic(1);
    EXPECT_EQ(musicLevel[1], 80);
    setConfigWord(kCfgBgmVolume, 30);
    // The step reads the configuration anew: 80 + 1 is above the new limit of 30, so the level
    // drops to 30 at once instead of gliding down.
    musicFadeStep();
    EXPECT_EQ(musicVolume(1), 3000) << "lowering takes effect on the next drawn frame";
    setConfigWord(kCfgBgmVolume, 33);
    // The second 33 shows that the climb stops at the configured volume.
    for (int expected : {31, 32, 33, 33}) {
        musicFadeStep();
        EXPECT_EQ(musicLevel[1], expected) << "raising climbs one point per drawn frame";
    }
}

TEST_F(SoundTest, PlayingTheCurrentTrackAgainChangesNothing) {
    writeWholeTable();
    loadAll();
    setConfigWord(kCfgBgmVolume, 50);
    playMusic(3);
    musicFadeStep();
    setConfigWord(kCfgBgmVolume, 100);
    // The first step was held at 50; with the limit now 100 this one reaches 51. A restart would
    // set 100, so 51 tells the two outcomes apart.
    musicFadeStep();
    ASSERT_EQ(musicLevel[3], 51);
    playMusic(3);
    EXPECT_EQ(musicLevel[3], 51) << "not restarted at the new BGM level";
    EXPECT_EQ(musicStep[3], 1);
    EXPECT_TRUE(musicPlaying(3));
}

TEST_F(SoundTest, StopThenPlayTheSameTrackRestartsIt) {
    writeWholeTable();
    loadAll();
    playMusic(4);
    musicFadeStep();
    // Clearing currentMusic matters for the replay below: if 4 were still current, playMusic(4)
    // would count as the same track and change nothing.
    stopMusic();
    EXPECT_EQ(currentMusic, -1);
    EXPECT_FALSE(musicPlaying(4)) << "stopped at once, no fade";
    // No BGM volume is set in this test, so the 100 comes from the defaults applied in SetUp.
    EXPECT_EQ(musicLevel[4], 100) << "level and step stay";
    EXPECT_EQ(musicStep[4], 1);
    playMusic(4);
    EXPECT_EQ(currentMusic, 4);
    EXPECT_TRUE(musicPlaying(4));
    stopMusic();
    stopMusic();  // nothing current: nothing happens
    EXPECT_EQ(currentMusic, -1);
}

TEST_F(SoundTest, PlayMusicMinusOneFadesOutWithoutANewTrack) {
    writeWholeTable();
    loadAll();
    playMusic(6);
    playMusic(-1);
    EXPECT_EQ(currentMusic, -1);
    EXPECT_EQ(musicStep[6], -5);
    // The check comes before each step, so the track must still play after 19 steps and be stopped
    // by the 20th: 100 / 5 = 20.
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_TRUE(musicPlaying(6));
        musicFadeStep();
    }
    EXPECT_FALSE(musicPlaying(6));
    // The step has to return from -5 to 1 here, or the restarted track would fade out again.
    playMusic(6);
    EXPECT_TRUE(musicPlaying(6)) << "a faded track starts anew";
    EXPECT_EQ(musicStep[6], 1);
    // 9 is the first number past the tracks and -2 the first below -1, which is itself a valid
    // request for silence.
    playMusic(9);
    playMusic(-2);
    EXPECT_EQ(currentMusic, 6) << "numbers outside the tracks are ignored";
}

// The fade runs in endFrame on drawn frames only: 20 frames at 60FPS,
// 40 frames at 30FPS.
TEST_F(SoundTest, FadeStepsOnDrawnFramesOnly) {
    writeWholeTable();
    loadAll();
    for (int frameRate : {0, 1}) {
        SCOPED_TRACE(frameRate);
        setConfigWord(kCfgFrameRate, frameRate);
        // Starts both rates from the same point in the pattern of drawn and skipped frames, on
        // which the exact counts below depend.
        resetFrameClock();
        playMusic(0);
        playMusic(1);
        int frames = 0;
        // The limit of 100 ends the loop with a failed count if the fade never finishes.
        while (musicPlaying(0) && frames < 100) {
            endFrame();
            ++frames;
        }
        // At setting 1 every second frame is drawn, beginning with the first, so the 20th drawn
        // frame is frame 2 * 20 - 1 = 39.
        EXPECT_EQ(frames, frameRate == 0 ? 20 : 39);
        // Track 1 is still current; stopping it lets the next rate begin with no track playing.
        stopMusic();
    }
}

TEST_F(SoundTest, MissingOrCorruptFilesAreSilent) {
    writeWholeTable();
    std::vector<uint8_t> wav = clipOf100Ms();
    std::vector<uint8_t> hugeData = wav;
    // In the standard 44-byte WAV header the data size starts at byte 40, low byte first. It now
    // claims 0xFFFFFF bytes, though only 4410 * 2 = 8820 follow.
    hugeData[40] = hugeData[41] = hugeData[42] = 0xFF;
    std::vector<uint8_t> noChannels = wav;
    // Byte 22 is the low byte of the channel count, which turns 1 into 0.
    noChannels[22] = 0;
    std::vector<uint8_t> ogg = oggBytes(44100, 1, 4410);
    // The name is relative, so this removal relies on the scratch folder being the current
    // directory.
    std::remove(effectFileName(1).c_str());
    writeBytes(effectFileName(2), hugeData);
    writeBytes(effectFileName(3), noChannels);
    // Keeps the whole header but only 16 of the 8820 data bytes it announces.
    writeBytes(effectFileName(4), std::vector<uint8_t>(wav.begin(), wav.begin() + 60));
    writeBytes(effectFileName(22), std::vector<uint8_t>(ogg.begin(), ogg.begin() + 50));
    std::remove(voiceFileName(0).c_str());
    writeBytes(voiceFileName(1), {'R', 'I', 'F', 'F'});
    std::remove(musicFileName(0).c_str());
    // Intact WAV data under an .ogg name: a track is refused for its content even though the file
    // is there.
    writeBytes(musicFileName(1), wav);
    writeBytes(musicFileName(2), std::vector<uint8_t>(ogg.begin(), ogg.begin() + 40));
    loadAll();

    for (int n : {1, 2, 3, 4, 22}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(effectHandle[n], -1);
        playEffect(n);
        EXPECT_FALSE(effectPlaying(n));
        EXPECT_EQ(effectVolume(n), -1);
    }
    for (int v : {0, 1}) {
        EXPECT_EQ(voiceHandle[v], -1);
        playVoice(v);
        stopVoice(v);
        EXPECT_FALSE(voicePlaying(v));
    }
    playEffect(5);
    EXPECT_TRUE(effectPlaying(5)) << "the good files around them still play";
    for (int t : {0, 1, 2}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(musicHandle[t], -1);
        playMusic(t);
        EXPECT_EQ(currentMusic, t) << "the music state moves on as usual";
        musicFadeStep();
        EXPECT_FALSE(musicPlaying(t));
        EXPECT_EQ(musicVolume(t), -1);
    }
    // Track 0 has been fading since track 1 was requested and is at 90 by now, so 18 steps would
    // do. Its level runs down to 0 although it has no handle.
    for (int i = 0; i < 25; ++i) musicFadeStep();
    EXPECT_EQ(musicLevel[0], 0);
}

}  // namespace
