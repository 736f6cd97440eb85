#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "actors/pool.h"
#include "app/config.h"
#include "app/toploop.h"
#include "flow/playflow.h"
#include "flow/runstage.h"
#include "menus/timeattack.h"
#include "particles/particles.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "stage/stagemap.h"
#include "stage/stagetext.h"

namespace fs = std::filesystem;

namespace {

std::string g_folder;
std::string g_startFolder;
bool g_hasArt = false;
int32_t g_hiddenTable[kImageCount];
bool g_artHidden = false;
// The pad words of the current run. One list kept for the whole process, so
// that a run allocates no more than it frees: libFuzzer plays an input that
// does a second time, to look for leaks.
std::vector<uint32_t> g_padWords;

void removeFolder() {
    std::error_code ignored;
    if (!g_folder.empty()) fs::remove_all(g_folder, ignored);
}

void enterFolder(const std::string& folder) {
    if (chdir(folder.c_str()) != 0) {
        std::perror(folder.c_str());
        std::abort();
    }
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The art of a built game folder, copied in so that the marker swap of
// every load writes to our copy and never to the build's files.
void loadArt() {
    const char* gameDir = std::getenv("TOVALINE_FUZZ_GAME_DIR");
    if (!gameDir || !*gameDir) return;
    int copied = 0;
    for (int sheet = 0; sheet < kSheetCount; ++sheet) {
        const std::string name = sheetPath(sheet);
        if (name.empty()) continue;
        std::error_code error;
        if (fs::copy_file(fs::path(gameDir) / name, name, fs::copy_options::overwrite_existing, error)) ++copied;
    }
    if (copied == 0) {
        std::fprintf(stderr, "fuzz: no image sheets in %s/dat; running without art\n", gameDir);
        return;
    }
    loadImageCatalogue();
    g_hasArt = true;
}

// Every stage number gets one of the test stages, boss stages (every
// fourth) one of the boss test stages, so replays and demos of any stage
// have something to play on. Stages 1 and 2 are the stages the golden runs
// of content/runs were recorded on, and stage 3 the gauntlet.
void writeStages() {
    const fs::path folder = fs::path(TOVALINE_SOURCE_DIR) / "content" / "stages";
    std::vector<std::string> plain, bosses;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("test_", 0) != 0 || e.path().extension() != ".txt") continue;
        (name.rfind("test_boss_", 0) == 0 ? bosses : plain).push_back(name);
    }
    std::sort(plain.begin(), plain.end());
    std::sort(bosses.begin(), bosses.end());
    if (plain.empty()) {
        std::fprintf(stderr, "fuzz: no test stages in %s\n", folder.c_str());
        return;
    }
    auto pinned = [&](int stage) -> std::string {
        switch (stage) {
            case 1: return "test_run_course.txt";
            case 2: return "test_run_flames.txt";
            case 3: return "test_traps_gauntlet.txt";
            default: return "";
        }
    };
    static int32_t block[kMapWords];
    static uint8_t bytes[kMapBytes];
    for (int stage = 0; stage < 60; ++stage) {
        std::string name = pinned(stage);
        if (name.empty() || !fs::exists(folder / name)) {
            if (stage % 4 == 3 && !bosses.empty()) name = bosses[static_cast<size_t>(stage / 4) % bosses.size()];
            else name = plain[static_cast<size_t>(stage) % plain.size()];
        }
        std::string message;
        if (!parseStageText(readText(folder / name), block, &message)) {
            std::fprintf(stderr, "fuzz: %s: %s\n", name.c_str(), message.c_str());
            continue;
        }
        const int32_t size = encodeStageBytes(block, bytes);
        char file[32];
        if (size > 0 && stageFileName(stage, file, sizeof file)) fuzzWriteFile(file, bytes, static_cast<size_t>(size));
    }
}

// Makes the scratch folder, with what the target needs in it.
void setUp(const FuzzNeeds& needs) {
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tovaline_fuzz_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        std::perror("fuzz: scratch folder");
        std::abort();
    }
    g_folder = buffer.data();
    g_startFolder = fs::current_path().string();
    std::atexit(removeFolder);
    enterFolder(g_folder);
    fs::create_directories("dat");
    fs::create_directories("se");
    fs::create_directories("replay");
    setImageFolder("");
    if (needs.art) loadArt();
    if (needs.stages) writeStages();
    enterFolder(g_startFolder);
    if (needs.atExit) std::atexit(needs.atExit);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUp(kFuzzNeeds);
    return 0;
}

const std::string& fuzzFolder() { return g_folder; }
bool fuzzHasArt() { return g_hasArt; }

FuzzRun::FuzzRun(int64_t closeAtPump) {
    enterFolder(g_folder);
    fuzzResetGame(closeAtPump);
}

void fuzzResetGame(int64_t closeAtPump) {
    headlessReset();
    headlessCloseAtPump(closeAtPump);
    setConfigDefaults(true);
    restoreTopLevelScreens();
    restorePlayFlowScreens();
    setStageFrameHook(nullptr);
    resetTimeAttackCursor();
    demoNumber = 0;
    relaunchRequested = 0;
    currentMusic = -1;
    for (int t = 0; t < kMusicCount; ++t) {
        musicLevel[t] = 0;
        musicStep[t] = 0;
    }
    clearPool();
    clearParticles();
    clearMaps();
    currentStage = -1;
    resetReplayBuffer(0);
    frameClock = FrameClock{};
    lastAccountMs = 0;
    playPeriodStart = 0;
    setBlend(0, 0);
    resetBright();
    fuzzSetPadWords({});
}

FuzzRun::~FuzzRun() {
    renderSkipPixels = false;
    if (g_artHidden) {
        for (int n = 0; n < kImageCount; ++n) setImageEntry(n, g_hiddenTable[n]);
        g_artHidden = false;
    }
    enterFolder(g_startFolder);
}

void fuzzSkipPixels() { renderSkipPixels = true; }

void fuzzHideArt() {
    if (g_artHidden) return;
    for (int n = 0; n < kImageCount; ++n) {
        g_hiddenTable[n] = imageHandle(n);
        setImageEntry(n, 0);
    }
    g_artHidden = true;
}

void fuzzCloseAfter(int64_t frames) { headlessCloseAtPump(headlessPumpCount() + frames); }

void fuzzSetPadWords(const std::vector<uint32_t>& words) {
    g_padWords.assign(words.begin(), words.end());
    headlessSetPadSource([](int64_t pump) -> uint32_t {
        if (g_padWords.empty() || pump < 0) return 0;
        return g_padWords[static_cast<size_t>(pump) % g_padWords.size()];
    });
}

// Straight system calls: a stdio stream would take (and the sanitizer fill)
// a fresh buffer for every input.
bool fuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) {
            data += wrote;
            size -= static_cast<size_t>(wrote);
        }
    }
    return close(fd) == 0 && ok;
}

std::vector<uint8_t> fuzzReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void fuzzFail(const char* what) {
    std::fprintf(stderr, "fuzz: broken rule: %s\n", what);
    std::abort();
}
