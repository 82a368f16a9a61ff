// The title benchmarks, each a ratio against the yardstick (vessmark_yardstick beside this
// program) measured in the same run:
//   startup  start to the first title frame: the game, closed by its input script on the pass
//            after its first frame, against the yardstick's open-clear-swap-exit; median wall
//            times of interleaved runs (both include their shut-down).
//   rest     the game resting on the title against the yardstick pacing empty frames at 10 ms:
//            processor time (all threads) over the measured wall time after a settling time,
//            and peak resident memory; then the steps of the title loop run in this process
//            with the real clock: median and shortest, on the millisecond counter and on the
//            wall clock.
// Run on a display (bench/title_figures.sh runs it under xvfb-run).
// Usage: vessmark_title_figures [startup|rest|all] [--game PATH] [--runs N] [--seconds S]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "title_steps.h"

namespace fs = std::filesystem;

namespace {

double now_seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleep_seconds(double seconds) {
    timespec ts{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Child {
    pid_t pid = -1;
    double started = 0.0;
};

struct ChildEnd {
    double wall = 0.0;  // seconds from the fork to the end
    long peak_kib = 0;
    int status = 0;
};

// Starts a program with extra environment settings.
Child start_child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    Child child;
    child.started = now_seconds();
    child.pid = fork();
    if (child.pid == 0) {
        for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    return child;
}

ChildEnd wait_child(const Child& child) {
    ChildEnd end;
    rusage usage{};
    while (wait4(child.pid, &end.status, 0, &usage) < 0) {
    }
    end.wall = now_seconds() - child.started;
    end.peak_kib = usage.ru_maxrss;
    return end;
}

bool ended_well(const ChildEnd& end) { return WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0; }

// User and system time of every thread of a running process, in seconds.
double process_cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0.0;
    // Fields after the name: state is field 3, utime 14 and stime 15.
    std::vector<std::string> fields;
    size_t i = close + 2;
    while (i < line.size()) {
        size_t space = line.find(' ', i);
        if (space == std::string::npos) space = line.size();
        fields.push_back(line.substr(i, space - i));
        i = space + 1;
    }
    if (fields.size() < 13) return 0.0;
    double ticks = std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Setup {
    std::string game;
    std::string yardstick;
    std::string game_dir;
    std::vector<std::string> env;
    int runs = 11;
    double seconds = 10.0;
    double settle = 3.0;
    std::string close_script;
};

void run_startup(const Setup& setup) {
    std::vector<double> game_walls, yard_walls;
    std::vector<std::string> game_env = setup.env;
    game_env.push_back("VESSMARK_SCRIPT=" + setup.close_script);
    for (int i = 0; i < setup.runs; ++i) {
        ChildEnd yard = wait_child(start_child({setup.yardstick}, setup.env));
        ChildEnd game = wait_child(start_child({setup.game}, game_env));
        if (!ended_well(yard) || !ended_well(game)) {
            std::fprintf(stderr, "startup: a run failed (yardstick status %d, game status %d)\n", yard.status, game.status);
            return;
        }
        yard_walls.push_back(yard.wall * 1000.0);
        game_walls.push_back(game.wall * 1000.0);
    }
    double g = median(game_walls), y = median(yard_walls);
    std::printf("start to first title frame: game %.0f ms, yardstick %.0f ms (medians of %d runs), ratio %.2f (target <= 2)\n",
                g, y, setup.runs, g / y);
}

struct RestFigures {
    double cores = 0.0;
    long peak_kib = 0;
    bool ok = false;
};

// Starts a program, lets it settle, measures its processor time over the measured wall time,
// then ends it with SIGTERM (the game closes as on WM_CLOSE) and takes its peak memory.
RestFigures measure_rest(const std::vector<std::string>& args, const std::vector<std::string>& env, const Setup& setup) {
    RestFigures figures;
    Child child = start_child(args, env);
    sleep_seconds(setup.settle);
    double cpu_before = process_cpu_seconds(child.pid), wall_before = now_seconds();
    sleep_seconds(setup.seconds);
    double cpu_after = process_cpu_seconds(child.pid), wall_after = now_seconds();
    kill(child.pid, SIGTERM);
    ChildEnd end = wait_child(child);
    figures.cores = (cpu_after - cpu_before) / (wall_after - wall_before);
    figures.peak_kib = end.peak_kib;
    figures.ok = ended_well(end) || (WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM);
    if (!figures.ok) std::fprintf(stderr, "rest: %s ended with status %d\n", args[0].c_str(), end.status);
    return figures;
}

void run_rest(const Setup& setup) {
    RestFigures yard = measure_rest({setup.yardstick, "--idle"}, setup.env, setup);
    RestFigures game = measure_rest({setup.game}, setup.env, setup);
    if (!yard.ok || !game.ok) return;
    std::printf("processor time at rest over %.0f s: game %.3f core, yardstick %.3f core, ratio %.2f (target <= 0.3 core)\n",
                setup.seconds, game.cores, yard.cores, yard.cores > 0.0 ? game.cores / yard.cores : 0.0);
    std::printf("peak resident memory at the title: game %.1f MiB, yardstick %.1f MiB, ratio %.2f (target <= 1.5)\n",
                game.peak_kib / 1024.0, yard.peak_kib / 1024.0,
                static_cast<double>(game.peak_kib) / static_cast<double>(yard.peak_kib));
    TitleSteps steps = run_title_steps(setup.game_dir, setup.seconds);
    if (steps.counter_ms.empty()) {
        std::fprintf(stderr, "steps: the title could not be run in the benchmark\n");
        return;
    }
    std::printf("title steps over %.0f s (%zu steps) on the millisecond counter: median %.0f ms, shortest %.0f ms\n",
                setup.seconds, steps.counter_ms.size(), median(steps.counter_ms),
                *std::min_element(steps.counter_ms.begin(), steps.counter_ms.end()));
    if (steps.wall_ms.empty() || steps.late_ms.empty()) return;
    std::printf("pacing wait between empty frames over %.0f s: step median %.3f ms, shortest %.3f ms; "
                "returned after the 10 ms mark by median %.3f ms, at most %.3f ms\n",
                setup.seconds, median(steps.wall_ms), *std::min_element(steps.wall_ms.begin(), steps.wall_ms.end()),
                median(steps.late_ms), *std::max_element(steps.late_ms.begin(), steps.late_ms.end()));
}

int usage(const char* name) {
    std::fprintf(stderr, "usage: %s [startup|rest|all] [--game PATH] [--runs N] [--seconds S] [--settle S]\n", name);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = "all";
    Setup setup;
    fs::path self = fs::canonical("/proc/self/exe").parent_path();
    setup.game = (self.parent_path() / "game" / "vessmark").string();
    setup.yardstick = (self / "vessmark_yardstick").string();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "startup" || a == "rest" || a == "all") mode = a;
        else if (a == "--game" && has_value) setup.game = argv[++i];
        else if (a == "--runs" && has_value) setup.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && has_value) setup.seconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--settle" && has_value) setup.settle = std::max(0.5, std::atof(argv[++i]));
        else return usage(argv[0]);
    }
    if (access(setup.game.c_str(), X_OK) != 0 || access(setup.yardstick.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no program at %s or %s\n", setup.game.c_str(), setup.yardstick.c_str());
        return 1;
    }
    setup.game_dir = fs::path(setup.game).parent_path().string();
    // Boxes logged rather than shown, no sound card needed (the mixer still renders), the game's
    // own folder.
    setup.env = {"SDL_AUDIODRIVER=dummy", "VESSMARK_MSGBOX=log", "VESSMARK_ROOT=" + setup.game_dir};
    char script[] = "/tmp/vessmark-bench-XXXXXX";
    int fd = mkstemp(script);
    if (fd < 0 || write(fd, "close\n", 6) != 6) {
        std::perror("script");
        return 1;
    }
    close(fd);
    setup.close_script = script;
    // This process runs the title loop itself for the step figures.
    for (const std::string& setting : setup.env) putenv(const_cast<char*>(setting.c_str()));
    if (mode == "startup" || mode == "all") run_startup(setup);
    if (mode == "rest" || mode == "all") run_rest(setup);
    unlink(script);
    return 0;
}
