// Makes every skip's reason visible in CTest's summary: CTest shows a
// skipped test as skipped, not why. When the test runs under CTest
// (SKIP_REASONS_FILE is set), each skip appends one line, the test's name
// and its reason, to that file, which skip_reasons.cmake prints after the
// run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

class SkipRecorder : public testing::EmptyTestEventListener {
public:
    explicit SkipRecorder(const char* file) : file_(file) {}

    // The test's name is only at hand once it has ended: a listener that
    // asked for it while a result is being added would wait on the lock the
    // adding holds.
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.skipped()) return;
        skipped_ = true;
        for (const char* c = result.message(); *c != '\0'; ++c) reason_ += *c == '\n' ? ' ' : *c;
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        if (!skipped_) return;
        const std::string line = std::string(test.test_suite_name()) + "." + test.name() + ": " +
                                 (reason_.empty() ? "no reason given" : reason_) + "\n";
        skipped_ = false;
        reason_.clear();
        // One write per line, appended, so that tests that run at once do
        // not mix their lines.
        const int fd = open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return;
        const ssize_t written = write(fd, line.data(), line.size());
        static_cast<void>(written);
        close(fd);
    }

private:
    std::string file_;
    bool skipped_ = false;
    std::string reason_;
};

const bool recorder_installed = [] {
    const char* file = std::getenv("SKIP_REASONS_FILE");
    if (file == nullptr || *file == '\0') return false;
    testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder(file));
    return true;
}();

}  // namespace
