// Whole-file writes and size queries. A save never leaves a half-written
// file behind: the block goes to a temporary file beside the target, which
// is flushed to the disk and renamed over the old one only when every byte
// was written.
#include "platform/files.h"

#include <climits>
#include <cstdio>

#include "platform/sys.h"

bool readWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes) {
    bytes->clear();
    FILE* file = sysOpenFile(path, "rb");
    if (!file) return false;
    // Room for the whole file at once where its size is known.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size > 0 && static_cast<size_t>(size) <= maxBytes) bytes->reserve(static_cast<size_t>(size));
        std::rewind(file);
    }
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes->size() + got > maxBytes) {
            std::fclose(file);
            return false;
        }
        bytes->insert(bytes->end(), buffer, buffer + got);
    }
    std::fclose(file);
    return true;
}

int32_t writeWholeFile(const std::string& path, const void* data, int32_t size) {
    if (path.empty() || size < 0 || (size > 0 && data == nullptr)) return -1;

    // A file that is a link to another is written through: the player's
    // link stays, and the file it points to gets the bytes.
    const std::string target = sysLinkTarget(path);
    if (target.empty()) return -1;
    // A read-only file is made writable by its owner first, as the player
    // may have protected it by hand.
    if (!sysPrepareOverwrite(target)) return -1;

    // Two copies of the game saving into one folder each write their own
    // temporary file.
    const std::string temporary = target + "." + std::to_string(sysProcessId()) + ".tmp";
    FILE* file = sysOpenFile(temporary, "wb");
    if (!file) return -1;
    bool written = size == 0 || std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    // The bytes are on the disk before the rename makes them the file; a
    // power cut in between leaves the old file, never an empty one.
    bool flushed = written && sysFlushFile(file);
    bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed || !sysReplaceFile(temporary, target)) {
        sysRemoveFile(temporary);
        return -1;
    }
    return size;
}

int32_t fileSize(const std::string& path) {
    int64_t size = 0;
    if (sysPathKind(path, &size) != SysPathKind::File) return -1;
    if (size > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(size);
}

void wordsToLittleEndian(const int32_t* words, size_t count, uint8_t* bytes) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t w = static_cast<uint32_t>(words[i]);
        for (size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(w >> (8 * b));
    }
}

void wordsFromLittleEndian(const uint8_t* bytes, size_t byteCount, int32_t* words) {
    for (size_t i = 0; 4 * i < byteCount; ++i) {
        uint32_t w = 0;
        for (size_t b = 0; b < 4 && 4 * i + b < byteCount; ++b) w |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
        words[i] = static_cast<int32_t>(w);
    }
}
