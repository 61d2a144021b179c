// Time from exec to the first presented frame of the real program, warm.
// Usage (needs a display): bench_first_frame MURVO PROBE_LIBRARY ASSETS [RUNS]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long NowNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One run: exec to first frame in milliseconds, or a negative value on failure.
double TimeOneRun(const char* murvo, const char* probe, const char* assets)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const long long start = NowNanoseconds();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        if (chdir(assets) != 0)
            _exit(127);
        setenv("LD_PRELOAD", probe, 1);
        execl(murvo, murvo, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    char text[64] = {0};
    const ssize_t got = read(pipeEnds[0], text, sizeof text - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got <= 0)
        return -1;
    return (std::atoll(text) - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_first_frame MURVO PROBE_LIBRARY ASSETS [RUNS]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::atoi(argv[4]) : 20;
    // The first run warms the file cache and the GL driver's shader cache.
    TimeOneRun(argv[1], argv[2], argv[3]);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = TimeOneRun(argv[1], argv[2], argv[3]);
        if (ms < 0) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("exec to first presented frame over %d warm runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
                runs, times.front(), times[times.size() / 2], times.back());
    return 0;
}
