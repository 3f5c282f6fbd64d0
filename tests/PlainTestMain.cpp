#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

// For the programs that run no framework of their own: the DSP tests, and the tests that reach
// the plug-in only through the CLAP test host (the plug-in starts its own).
int main (int argc, char** argv)
{
    const TemporaryHome home;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
