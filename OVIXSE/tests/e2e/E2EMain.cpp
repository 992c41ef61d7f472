// The end-to-end tier's program. The editor runs as its own process on the X display; this process
// reads back what it wrote through the skin engine on the null window backend.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::puts("e2e tests skipped: no X display (run them through scripts/with-xvfb)");
        return 77;
    }
    setenv("OVIX_WINDOW_BACKEND", "null", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
