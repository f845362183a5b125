// Runs every test of this binary on a display of its own: an Xvfb on a free display
// number, started here unless the run already has a display, and SDL's dummy audio
// driver so that the mixer's thread runs without a sound card.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 10000;

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const char* display = getenv("DISPLAY");
        if (display && *display)
            return;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number = ReadDisplayNumber(fds[0]);
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    void TearDown() override
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        for (int waited = 0; waited < 100; ++waited) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            usleep(50000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

private:
    // Xvfb writes the display it took, then a newline, once it accepts clients.
    static std::string ReadDisplayNumber(int fd)
    {
        std::string number;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, kStartTimeoutMs) > 0) {
            char c;
            if (read(fd, &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        return number;
    }

    pid_t pid_ = -1;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

// libdbus, which SDL loads, keeps a buffer that it never frees even after SDL_Quit; fontconfig,
// which the real window's start-up reaches, keeps its configuration until the process ends
// (the fonts' own suppression, which this one replaces, says so too).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
