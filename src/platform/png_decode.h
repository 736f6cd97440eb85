// PNG files to the game's pixel words (0xAARRGGBB, the colour key and fully
// clear pixels as 0), one picture at a time or several side by side.
#pragma once

#include <cstdint>
#include <new>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sys.h"

// The allocator of pixel buffers. New words are left unset: the decoder
// writes every pixel, so zeroing a 4 MB sheet first would only cost time.
// Buffers of 256 KB or more come from sysAllocLarge.
template <class T>
struct PixelAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = PixelAllocator<U>;
    };
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    static constexpr size_t kLargeBytes = size_t{256} << 10;
    T* allocate(size_t n) {
        if (n < kLargeBytes / sizeof(T)) return std::allocator<T>::allocate(n);
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        void* memory = sysAllocLarge(n * sizeof(T));
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, size_t n) {
        if (n < kLargeBytes / sizeof(T)) return std::allocator<T>::deallocate(p, n);
        sysFreeLarge(p, n * sizeof(T));
    }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T, class U>
bool operator==(const PixelAllocator<T>&, const PixelAllocator<U>&) {
    return true;
}

using PixelWords = std::vector<uint32_t, PixelAllocator<uint32_t>>;

constexpr int kMaxPictureSide = 8192;

struct DecodedPicture {
    PixelWords pixels;
    int32_t w = 0;
    int32_t h = 0;
    bool partialAlpha = false;  // some pixel is neither clear nor opaque
    bool ok = false;
};

// False (and an empty picture) for anything that is not a sound PNG of at
// most kMaxPictureSide a side.
bool decodePng(const std::vector<uint8_t>& bytes, DecodedPicture* out);

// Decodes files[0..count) into out[0..count), on up to `helpers` extra
// threads beside the caller's. ready(i) runs on the caller's thread for
// i = 0, 1, 2, ... in that order, each as soon as picture i is decoded. Every
// picture is decoded on its own into its own buffer, so the results do not
// depend on which thread did what.
void decodePngsInOrder(const std::vector<uint8_t>* files, DecodedPicture* out, int count, int helpers,
                       const std::function<void(int)>& ready);

// Helper threads worth starting on this machine (one less than its cores,
// at most three).
int decodeHelperCount();
