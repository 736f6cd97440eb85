// tovaline-config: writes and reads qkconfig.cfg with the game's own code,
// so a file saved by one build can be checked in another (the Windows
// build against the Linux one).
//
//   tovaline-config write DIR   saves a record with every word filled into DIR/qkconfig.cfg
//   tovaline-config print DIR   loads DIR/qkconfig.cfg and prints the record as one line
//
// The headless kit is used, so no window or message box ever appears;
// print fails rather than asking the first-run question when the file is
// missing.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "app/config.h"
#include "platform/kit.h"
#include "platform/sys.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: tovaline-config write|print DIR\n");
    return 2;
}

// Settings, entries, counters and records all hold values of their own, so
// a word read from the wrong place shows.
void fillRecord() {
    setConfigDefaults(true);
    for (int i = kCfgEntryBase; i < kCfgEntryBase + 30; ++i) setConfigWord(i, 'A' + i % 26);
    setConfigWord(kCfgBgmVolume, -1200);
    setConfigWord(kCfgSeVolume, -300);
    setConfigWord(kCfgTotalGems, 1234567);
    setConfigWord(kCfgClearedBits, 0x2A5);
    setConfigWord(kCfgDeaths, 4321);
    setConfigWord(kCfgPlayTime, 98765432);
    setConfigWord(kCfgTotalTime, 123456789);
    for (int i = kCfgAreaBest; i < kConfigWords; ++i) setConfigWord(i, 10000 + i * 7919);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = sysArguments(argc, argv);
    if (arguments.size() != 3) return usage();
    const std::string& command = arguments[1];
    const std::string& folder = arguments[2];
    if (!sysEnterFolder(folder)) {
        std::fprintf(stderr, "tovaline-config: cannot enter %s\n", folder.c_str());
        return 2;
    }
    kitSelectBackend(KitBackend::Headless);
    if (command == "write") {
        fillRecord();
        return saveConfiguration() == kConfigBytes ? 0 : 1;
    }
    if (command != "print") return usage();
    if (sysPathKind(kConfigFileName) != SysPathKind::File) {
        std::fprintf(stderr, "tovaline-config: no %s in %s\n", kConfigFileName, folder.c_str());
        return 1;
    }
    if (loadConfiguration() != kConfigBytes) return 1;
    for (int i = 0; i < kConfigWords; ++i) std::printf("%s%" PRId32, i ? " " : "", configWord(i));
    std::printf("\n");
    return 0;
}
