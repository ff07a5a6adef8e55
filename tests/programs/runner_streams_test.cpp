// The programs under a runner (wine) whose own services outlive a run: a
// run that starts them must not hand them a stream that the test, or CTest
// around it, reads to its end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#include "process_harness.h"

namespace {

namespace fs = std::filesystem;

// The processes other than this one that hold `fd` of this process open,
// each as "pid command".
std::vector<std::string> other_holders(int fd) {
    struct stat own {};
    if (fstat(fd, &own) != 0) fail("fstat");
    std::vector<std::string> holders;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || std::stoi(pid) == getpid()) continue;
        for (const auto& descriptor : fs::directory_iterator(process.path() / "fd", error)) {
            struct stat held {};
            if (stat(descriptor.path().c_str(), &held) != 0) continue;
            if (held.st_dev != own.st_dev || held.st_ino != own.st_ino) continue;
            std::string command;
            std::getline(std::ifstream(process.path() / "cmdline"), command, '\0');
            std::string holder = pid;
            holder += " ";
            holder += command;
            holders.push_back(holder);
            break;
        }
    }
    return holders;
}

// The processes whose environment names this wine prefix.
int processes_of_prefix(const std::string& prefix) {
    int count = 0;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        std::ifstream environment(process.path() / "environ");
        for (std::string entry; std::getline(environment, entry, '\0');) {
            if (entry == "WINEPREFIX=" + prefix) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// A prefix of the test's own, so that its first run is the one that starts
// wine's server and services: a copy of the suite's, its files hard links
// but for the registry, which the server writes.
class OwnWinePrefix {
public:
    OwnWinePrefix() {
        const char* const suite_prefix = std::getenv("WINEPREFIX");
        if (suite_prefix == nullptr || *suite_prefix == '\0') return;
        suite_ = suite_prefix;
        path_ = suite_ + "-of-runner-streams-test";
        fs::remove_all(path_);
        fs::copy(suite_, path_,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links | fs::copy_options::copy_symlinks);
        for (const auto& file : fs::directory_iterator(path_)) {
            if (file.path().extension() != ".reg") continue;
            fs::remove(file.path());
            fs::copy_file(fs::path(suite_) / file.path().filename(), file.path());
        }
        setenv("WINEPREFIX", path_.c_str(), 1);
    }
    ~OwnWinePrefix() {
        if (path_.empty()) return;
        const std::string stop = "wineserver -k; wineserver -w";
        if (std::system(stop.c_str()) != 0) ADD_FAILURE() << "wineserver -k for " << path_ << " failed";
        setenv("WINEPREFIX", suite_.c_str(), 1);
        fs::remove_all(path_);
    }
    OwnWinePrefix(const OwnWinePrefix&) = delete;
    OwnWinePrefix& operator=(const OwnWinePrefix&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string suite_;
    std::string path_;
};

// Wine starts wineserver, services.exe, winedevice.exe, plugplay.exe and
// svchost.exe for the first program of a prefix, and each inherits that
// program's standard error and keeps it while it runs. Here the test's
// standard error is a pipe of its own during the run, as CTest's is, and
// once the program has ended nobody but the test may hold it.
TEST(RunnerStreams, ServicesStartedByARunHoldNoneOfTheTestsStreams) {
    if (program_host() != ProgramHost::runner) GTEST_SKIP() << "only a runner starts services of its own";
    const OwnWinePrefix prefix;
    if (prefix.path().empty()) GTEST_SKIP() << "WINEPREFIX names no prefix to copy";

    const Pipe errors = open_pipe();
    const int saved_errors = dup(2);
    dup2(errors.write_end, 2);
    const ProgramRun run = run_with_pipes(program_path("twothirds"), "0\r\n");
    const std::vector<std::string> holders = other_holders(2);
    const int wine_processes = processes_of_prefix(prefix.path());
    dup2(saved_errors, 2);
    close(saved_errors);
    Pipe unused = errors;
    close_descriptor(unused.write_end);
    close_descriptor(unused.read_end);

    EXPECT_EQ(run.output, "0\r\n");
    EXPECT_EQ(run.exit_status, 0);
    ASSERT_GT(wine_processes, 0) << "the run started no process of wine's for its prefix: nothing was shown";
    EXPECT_TRUE(holders.empty()) << "the test's standard error is held by " << testing::PrintToString(holders);
}

}  // namespace
