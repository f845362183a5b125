#pragma once
// Opening a data file for reading. A FIFO or a device in a file's place would make a plain
// open or read wait for a writer that never comes, and none of them holds what the program
// reads; so the file is opened without waiting and refused unless it is a regular file, as a
// missing one is.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// A descriptor for reading the regular file at path (closed on exec), or -1 with errno set:
// EINVAL for a path that names something else. size, when given, gets the file's size.
inline int OpenRegularFile(const char* path, off_t* size = nullptr)
{
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // Without O_NONBLOCK the open itself waits for a FIFO's writer. It changes nothing for the
    // reads of a regular file.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (size)
        *size = info.st_size;
    return fd;
}
