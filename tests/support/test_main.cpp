// Test entry: every test program runs on the headless backend.
#include <gtest/gtest.h>

#include "platform/kit.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kitSelectBackend(KitBackend::Headless);
    headlessReset();
    return RUN_ALL_TESTS();
}
