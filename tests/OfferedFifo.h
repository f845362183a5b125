#pragma once
// A FIFO in a file's place, with a writer waiting to hand it bytes: a reader that opens it as a
// file waits until the writer is in, then reads the bytes and the end. One that refuses a FIFO
// unopened never lets the writer in; the destructor then opens the FIFO itself so that the
// writer's wait ends, and its bytes go nowhere (so they must fit a pipe's buffer, 64 KiB).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

class OfferedFifo {
public:
    OfferedFifo(const std::string& path, std::string bytes) : path_(path)
    {
        ::unlink(path.c_str());
        made_ = ::mkfifo(path.c_str(), 0600) == 0;
        if (!made_)
            return;
        // A reader gone before the writer wrote must not end the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        writer_ = std::thread([path, bytes = std::move(bytes)] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            for (size_t at = 0; at < bytes.size();) {
                const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
                if (put <= 0)
                    break;
                at += size_t(put);
            }
            ::close(fd);
        });
    }

    ~OfferedFifo()
    {
        if (!made_)
            return;
        const int release = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (release >= 0)
            ::close(release);
        ::unlink(path_.c_str());
    }

    OfferedFifo(const OfferedFifo&) = delete;
    OfferedFifo& operator=(const OfferedFifo&) = delete;

    bool Made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
    std::thread writer_;
};
