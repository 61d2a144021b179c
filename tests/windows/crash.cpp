// Crashes at once, for the test that a crash under the test harness's Wine
// fails the test quickly rather than waiting on a crash dialog.
#include <cstdio>

int main()
{
    std::puts("crashing on purpose");
    std::fflush(stdout);
    *static_cast<volatile int*>(nullptr) = 1;
    return 0;
}
