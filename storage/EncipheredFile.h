#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// A structured text on disk: the text enciphered by DesEncryptBuffer, then the CRC-32 of the plain
// text, least significant byte first. No header: the last block gives the text's length.

// Larger files are refused unread; the game's own files stay far below this.
inline constexpr long kMaxEncipheredFileSize = 16L * 1024 * 1024;
// The envelope of the empty text: one enciphered block and the CRC. Anything shorter is damaged,
// however its last four bytes read.
inline constexpr long kMinEncipheredFileSize = 12;

// True and the plain text in text; false for a missing, unreadable, oversized, short or damaged
// file, one that is not a regular file (refused without waiting for a FIFO's writer) or another
// key, with text unchanged.
bool ReadEncipheredFile(const char* path, std::string& text, const char* key, int keyLength);

// Writes a temporary file beside path, flushes it to disk and renames it over path, so that a
// crash or a full disk leaves the old file whole. A path that is a symbolic link is replaced
// by the new file; what the link named is left as it was, wherever it lies. False on any
// error (text too large for ReadEncipheredFile included), and then path is untouched.
bool WriteEncipheredFile(const char* path, const std::string& text, const char* key, int keyLength);

// The file's bytes held in memory, as ReadEncipheredFile reads them and WriteEncipheredFile
// writes them.
bool OpenEnvelope(const std::vector<unsigned char>& bytes, std::string& text, const char* key,
                  int keyLength);
std::vector<unsigned char> SealEnvelope(const std::string& text, const char* key, int keyLength);

// The system calls a save makes, in the order it makes them. The game always uses the
// system's own; the tests make each of them fail in turn.
struct SaveCalls {
    int (*makeTemporary)(char* pattern, int flags) = ::mkostemp;
    int (*changeMode)(int fd, mode_t mode) = ::fchmod;
    ssize_t (*write)(int fd, const void* bytes, size_t length) = ::write;
    int (*sync)(int fd) = ::fsync;
    int (*close)(int fd) = ::close;
    int (*rename)(const char* from, const char* to) = ::rename;
    int (*openFolder)(const char* path) = [](const char* path) {
        return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    };
    int (*syncFolder)(int fd) = ::fsync;
};
bool WriteEncipheredFile(const char* path, const std::string& text, const char* key, int keyLength,
                         const SaveCalls& calls);
