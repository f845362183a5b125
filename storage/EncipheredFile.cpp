/*
 * Stores a text on disk as DES-enciphered blocks followed by the CRC-32 of the plain text, and
 * reads it back. SealEnvelope and OpenEnvelope build and check those bytes in memory.
 * ReadEncipheredFile opens a regular file, reads it whole within the size limit and opens the
 * envelope. WriteEncipheredFile seals the text, writes it to a temporary file beside the target,
 * flushes it, renames it over the target and then syncs the folder, making every system call of
 * the save through SaveCalls.
 */
#include "storage/EncipheredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "storage/Crc32.h"
#include "storage/Des.h"
#include "storage/RegularFile.h"

namespace {

constexpr size_t kReadPiece = 10240;

// Owns one descriptor and closes it on scope exit unless Close has already released it by setting
// it to -1.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    // Forgets the descriptor even when close fails, so it is never closed twice; true only when
    // close returned 0.
    bool Close(int (*close)(int))
    {
        const int result = close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

// size: what the file held when it was opened.
bool ReadWhole(int fd, off_t size, std::vector<unsigned char>& bytes)
{
    // Refuses an oversized file before reading anything; a file that grows after opening is caught
    // inside the loop.
    if (size > kMaxEncipheredFileSize)
        return false;
    unsigned char piece[kReadPiece];
    for (;;) {
        // Each pass appends at most 10240 bytes: EINTR retries, any other error fails, and 0 (end
        // of file) succeeds.
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // The size was checked above, but a file can grow while it is read.
        if (bytes.size() + static_cast<size_t>(got) > static_cast<size_t>(kMaxEncipheredFileSize))
            return false;
        bytes.insert(bytes.end(), piece, piece + got);
    }
}

uint32_t LoadLittleEndian(const unsigned char* bytes)
{
    // bytes[3] is widened first because a promoted int shifted left by 24 would overflow for
    // values of 128 and above. For example, the bytes 78 56 34 12 give 0x12345678.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void StoreLittleEndian(uint32_t value, unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool WriteAll(int fd, const std::vector<unsigned char>& bytes, const SaveCalls& calls)
{
    const unsigned char* next = bytes.data();
    size_t length = bytes.size();
    // A short write moves past what was written and retries with the rest; a result of 0 fails,
    // since the loop would otherwise never end.
    while (length > 0) {
        const ssize_t written = calls.write(fd, next, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    // For example, "a/b" gives "a", "/b" gives "/", and "b" gives ".".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only durable once the folder's entry is on disk too; the new file is already in
// place, so a failure here does not undo the write.
void SyncFolder(const std::string& path, const SaveCalls& calls)
{
    const int fd = calls.openFolder(FolderOf(path).c_str());
    if (fd >= 0) {
        calls.syncFolder(fd);
        ::close(fd);
    }
}

// A new file keeps the permissions of the regular file it replaces, or gets the usual ones. A
// link is not followed, not even to read them.
bool SetMode(int fd, const std::string& path, const SaveCalls& calls)
{
    struct stat info {};
    // lstat describes the link itself, so a link or a missing file gets 0644. The mask 07777 keeps
    // the permission, setuid, setgid and sticky bits and drops the file-type bits.
    const mode_t mode =
        ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? (info.st_mode & 07777) : 0644;
    return calls.changeMode(fd, mode) == 0;
}

bool WriteTemporary(const std::string& temporary, int fd, const std::string& target,
                    const std::vector<unsigned char>& bytes, const SaveCalls& calls)
{
    FileDescriptor file(fd);
    // Mode, data, fsync and close must all succeed before rename puts the file at target, so a
    // failure at any step leaves target as it was.
    return SetMode(fd, target, calls) && WriteAll(fd, bytes, calls) && calls.sync(fd) == 0 &&
           file.Close(calls.close) && calls.rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

std::vector<unsigned char> SealEnvelope(const std::string& text, const char* key, int keyLength)
{
    const int n = static_cast<int>(text.size());
    const auto* plain = reinterpret_cast<const unsigned char*>(text.data());
    const uint32_t crc = Crc32(plain, n, kCrc32Polynomial);
    // Sealing needs n - n % 8 + 8 enciphered bytes, at most n + 8, plus the 4 CRC bytes; resize
    // trims the buffer to that. For example, n = 5 gives 8 + 4 = 12 bytes, and n = 8 gives 16 + 4
    // = 20.
    std::vector<unsigned char> bytes(static_cast<size_t>(n) + 8 + 4);
    const int m = DesEncryptBuffer(plain, n, bytes.data(), key, keyLength);
    StoreLittleEndian(crc, bytes.data() + m);
    bytes.resize(static_cast<size_t>(m) + 4);
    return bytes;
}

bool OpenEnvelope(const std::vector<unsigned char>& bytes, std::string& text, const char* key,
                  int keyLength)
{
    if (bytes.size() < static_cast<size_t>(kMinEncipheredFileSize) ||
        bytes.size() > static_cast<size_t>(kMaxEncipheredFileSize))
        return false;
    const int enciphered = static_cast<int>(bytes.size()) - 4;
    // Only whole blocks are deciphered, so the announced length must fit inside them. For example,
    // 20 bytes leave 16 enciphered bytes, so whole is 16.
    const int whole = enciphered - enciphered % 8;
    std::vector<unsigned char> plain(bytes.size() + 8);
    const int length = DesDecryptBuffer(bytes.data(), enciphered, plain.data(), key, keyLength);
    if (length < 0 || length > whole)
        return false;
    // The CRC of the deciphered text catches a wrong key or damage that the length check let
    // through.
    if (Crc32(plain.data(), length, kCrc32Polynomial) !=
        LoadLittleEndian(bytes.data() + bytes.size() - 4))
        return false;
    text.assign(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(length));
    return true;
}

bool ReadEncipheredFile(const char* path, std::string& text, const char* key, int keyLength)
{
    off_t size = 0;
    FileDescriptor file(OpenRegularFile(path, &size));
    std::vector<unsigned char> bytes;
    return file.Get() >= 0 && ReadWhole(file.Get(), size, bytes) &&
           OpenEnvelope(bytes, text, key, keyLength);
}

bool WriteEncipheredFile(const char* path, const std::string& text, const char* key, int keyLength)
{
    return WriteEncipheredFile(path, text, key, keyLength, SaveCalls{});
}

bool WriteEncipheredFile(const char* path, const std::string& text, const char* key, int keyLength,
                         const SaveCalls& calls)
{
    const size_t n = text.size();
    // Uses the same bound as the sealed size, so a text whose file ReadEncipheredFile would refuse
    // fails here, before any file is made. For example, n = 16 needs 28 bytes.
    if (n - n % 8 + 8 + 4 > static_cast<size_t>(kMaxEncipheredFileSize))
        return false;
    const std::vector<unsigned char> bytes = SealEnvelope(text, key, keyLength);
    // rename replaces the path's own entry: a link there is replaced, never written through.
    const std::string target = path;
    std::string temporary = target + ".XXXXXX";
    const int fd = calls.makeTemporary(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Rename is the last step, so after any failure the temporary still exists under its own name
    // and is removed, and target is untouched.
    if (!WriteTemporary(temporary, fd, target, bytes, calls)) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The result is ignored because the new file is already in place and the save counts as done.
    SyncFolder(target, calls);
    return true;
}
