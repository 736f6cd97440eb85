// Processor time for the benchmarks: what a frame or a start-up cost this
// program, which other programs on a shared machine do not inflate.
#pragma once

#include <time.h>

namespace bench {

// Milliseconds of processor time of the calling thread.
inline double threadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Milliseconds of processor time of the whole process, every thread counted.
inline double processCpuMs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

}  // namespace bench
