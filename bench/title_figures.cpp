// The title benchmarks, each a ratio against the yardstick (vessmark_yardstick beside this
// program) measured in the same run:
//   startup  start to the first title frame: the game against the yardstick's open, clear and
//            swap; median wall times of interleaved runs. The game's mark is the first window
//            message its main loop removes (its trace log, read through a pipe), which follows
//            the title frames drawn on entering the title; the yardstick's is its "frame" line.
//            Start to exit is shown too: the game is closed by its input script a few passes on.
//   rest     the game resting on the title against the yardstick pacing empty frames at 10 ms:
//            processor time (all threads) over the measured wall time after a settling time,
//            and peak resident memory; then, in this process with the real clock, the steps of
//            the title loop on the millisecond counter, and the pacing wait between empty
//            frames on the monotonic clock.
// Run on a display (bench/title_figures.sh runs it under xvfb-run).
// Usage: vessmark_title_figures [startup|rest|all] [--game PATH] [--runs N] [--seconds S] [--settle S]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
    const double whole = static_cast<double>(static_cast<time_t>(seconds));
    timespec ts{static_cast<time_t>(seconds), static_cast<long>((seconds - whole) * 1e9)};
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
    double wall = 0.0;  // seconds from the start to the end
    long peak_kib = 0;
    int status = 0;
};

// Starts a program with extra environment settings; its standard output goes to out_fd
// (-1: this program's).
Child start_child(const std::vector<std::string>& args, const std::vector<std::string>& env, int out_fd = -1) {
    Child child;
    child.started = now_seconds();
    child.pid = fork();
    if (child.pid == 0) {
        if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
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

bool child_has_ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Reads lines from `fd` while the child runs and notes when the first line starting with
// `mark` arrived (seconds from the start; negative when none did). The child is left to be
// waited for.
double watch_for_mark(const Child& child, int fd, const char* mark) {
    // Readable once the child has ended; without it, the end is looked for every millisecond.
    int ended = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
    double seen = -1.0;
    std::string pending;
    int watched = fd;
    for (;;) {
        pollfd fds[2] = {{watched, POLLIN, 0}, {ended, POLLIN, 0}};
        if (poll(fds, 2, ended >= 0 ? -1 : 1) < 0) continue;
        if (fds[0].revents & POLLIN) {
            char buffer[4096];
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                pending.append(buffer, static_cast<size_t>(got));
                for (size_t line_end; (line_end = pending.find('\n')) != std::string::npos;) {
                    if (seen < 0.0 && pending.compare(0, std::strlen(mark), mark) == 0) seen = now_seconds() - child.started;
                    pending.erase(0, line_end + 1);
                }
                continue;
            }
            if (got == 0) watched = -1;  // the writer closed its end
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            watched = -1;
        }
        if (ended >= 0 ? (fds[1].revents & POLLIN) != 0 : child_has_ended(child.pid)) break;
    }
    if (ended >= 0) close(ended);
    return seen;
}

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
    std::string work_dir;  // the close script and the trace pipe
    std::vector<std::string> env;
    int runs = 11;
    double seconds = 10.0;
    double settle = 3.0;
};

struct StartupRun {
    double first_frame = -1.0;
    ChildEnd end;
};

StartupRun run_yardstick_once(const Setup& setup) {
    StartupRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    Child child = start_child({setup.yardstick}, setup.env, out[1]);
    close(out[1]);
    run.first_frame = watch_for_mark(child, out[0], "frame");
    close(out[0]);
    run.end = wait_child(child);
    return run;
}

StartupRun run_game_once(const Setup& setup) {
    StartupRun run;
    const std::string trace = setup.work_dir + "/trace";
    // Opened for writing as well, so the pipe never reads as ended before the game opens it.
    int fd = open(trace.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return run;
    std::vector<std::string> env = setup.env;
    env.push_back("VESSMARK_SCRIPT=" + setup.work_dir + "/close");
    env.push_back("VESSMARK_LOG=" + trace);
    Child child = start_child({setup.game}, env);
    run.first_frame = watch_for_mark(child, fd, "msg ");
    close(fd);
    run.end = wait_child(child);
    return run;
}

void run_startup(const Setup& setup) {
    std::vector<double> game_first, yard_first, game_exit, yard_exit;
    for (int i = 0; i < setup.runs; ++i) {
        StartupRun yard = run_yardstick_once(setup);
        StartupRun game = run_game_once(setup);
        if (!ended_well(yard.end) || !ended_well(game.end) || yard.first_frame < 0.0 || game.first_frame < 0.0) {
            std::fprintf(stderr, "startup: a run failed (yardstick status %d, game status %d)\n", yard.end.status,
                         game.end.status);
            return;
        }
        yard_first.push_back(yard.first_frame * 1000.0);
        game_first.push_back(game.first_frame * 1000.0);
        yard_exit.push_back(yard.end.wall * 1000.0);
        game_exit.push_back(game.end.wall * 1000.0);
    }
    double g = median(game_first), y = median(yard_first);
    std::printf("start to first title frame: game %.0f ms, yardstick %.0f ms (medians of %d runs), ratio %.2f (target <= 2)\n",
                g, y, setup.runs, g / y);
    g = median(game_exit);
    y = median(yard_exit);
    std::printf("start to exit (the game closed a few passes on): game %.0f ms, yardstick %.0f ms, ratio %.2f\n", g, y, g / y);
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
    int quiet = open("/dev/null", O_WRONLY);
    Child child = start_child(args, env, quiet);
    if (quiet >= 0) close(quiet);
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
    std::fflush(stdout);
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
    char work[] = "/tmp/vessmark-bench-XXXXXX";
    if (!mkdtemp(work)) {
        std::perror("work folder");
        return 1;
    }
    setup.work_dir = work;
    std::ofstream(setup.work_dir + "/close") << "close\n";
    if (mkfifo((setup.work_dir + "/trace").c_str(), 0600) != 0) {
        std::perror("trace pipe");
        return 1;
    }
    // This process runs the title loop itself for the step figures.
    for (const std::string& setting : setup.env) putenv(const_cast<char*>(setting.c_str()));
    if (mode == "startup" || mode == "all") run_startup(setup);
    if (mode == "rest" || mode == "all") run_rest(setup);
    std::error_code ec;
    fs::remove_all(setup.work_dir, ec);
    return 0;
}
