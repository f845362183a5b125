#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "OfferedFifo.h"
#include "TestBytes.h"
#include "storage/Crc32.h"
#include "storage/EncipheredFile.h"
#include "storage/StorageSettings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = storage_settings::kStateKey;
constexpr const char* kOtherKey = storage_settings::kConfigKey;

class EncipheredFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(PELLORA_TEST_TMP) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "pellra.dat").string();
    }

    bool Write(const std::string& text, const char* key = kKey)
    {
        return WriteEncipheredFile(path.c_str(), text, key, 9);
    }

    bool Read(std::string& text, const char* key = kKey) const
    {
        return ReadEncipheredFile(path.c_str(), text, key, 9);
    }

    std::string Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void SetBytes(const std::string& bytes) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    size_t FilesInFolder() const
    {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder;
    std::string path;
};

TEST_F(EncipheredFileTest, Sizes)
{
    struct Case {
        size_t text;
        size_t file;
    };
    for (const Case& c : {Case{0, 12}, Case{1, 12}, Case{8, 20}, Case{13, 20}, Case{16, 28}}) {
        ASSERT_TRUE(Write(std::string(c.text, 'x')));
        EXPECT_EQ(fs::file_size(path), c.file) << c.text;
    }
}

TEST_F(EncipheredFileTest, EmptyTextEndsInZeroCrc)
{
    ASSERT_TRUE(Write(""));
    EXPECT_EQ(Bytes().substr(8), std::string(4, '\0'));
    std::string text = "before";
    ASSERT_TRUE(Read(text));
    EXPECT_EQ(text, "");
}

TEST_F(EncipheredFileTest, CrcIsStoredLeastSignificantFirst)
{
    ASSERT_TRUE(Write("123456789"));
    const std::string bytes = Bytes();
    EXPECT_EQ(ToHex(reinterpret_cast<const unsigned char*>(bytes.data()) + 16, 4), "181989FC");
}

// Below the 12 bytes of the empty text's envelope nothing is readable, not even a file whose
// last four bytes are the zero CRC of the empty text.
TEST_F(EncipheredFileTest, ShortFiles)
{
    const std::string cases[] = {
        "",
        std::string(3, '\0'),
        std::string(4, '\0'),
        std::string(11, '\0'),
        std::string(7, 'a') + std::string(4, '\0'),
        std::string(4, 'a'),
        std::string(7, '\0') + "\1\0\0\0",
    };
    for (const std::string& bytes : cases) {
        SetBytes(bytes);
        std::string text = "kept";
        EXPECT_FALSE(Read(text)) << bytes.size() << " bytes";
        EXPECT_EQ(text, "kept");
    }
    ASSERT_TRUE(Write(""));
    ASSERT_EQ(fs::file_size(path), 12u);
    std::string text = "kept";
    EXPECT_TRUE(Read(text));
    EXPECT_EQ(text, "");
}

TEST_F(EncipheredFileTest, MissingFileAndFolder)
{
    std::string text = "kept";
    EXPECT_FALSE(Read(text));
    EXPECT_FALSE(ReadEncipheredFile(folder.c_str(), text, kKey, 9));
    EXPECT_EQ(text, "kept");
}

// A FIFO, a folder or a device in the file's place is refused as a missing file is, without
// waiting for a writer, even one that would hand it a whole enciphered file.
TEST_F(EncipheredFileTest, WhatIsNotARegularFileIsRefusedUnread)
{
    ASSERT_TRUE(Write("a=1\n"));
    const std::string whole = Bytes();
    fs::remove(path);
    std::string text = "kept";
    {
        OfferedFifo fifo(path, whole);
        ASSERT_TRUE(fifo.Made());
        EXPECT_FALSE(Read(text));
    }
    EXPECT_FALSE(ReadEncipheredFile("/dev/zero", text, kKey, 9));
    EXPECT_EQ(text, "kept");
}

TEST_F(EncipheredFileTest, EveryChangedByteOrTheOtherKeyIsRefused)
{
    const std::string original =
        "Game = {\n\tLevel=1\n}\n";  // 20 bytes: 3 blocks, the last holds text
    ASSERT_TRUE(Write(original));
    const std::string good = Bytes();
    ASSERT_EQ(good.size(), 28u);
    for (size_t i = 0; i < good.size(); ++i) {
        std::string damaged = good;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x10);
        SetBytes(damaged);
        std::string text = "kept";
        EXPECT_FALSE(Read(text)) << "byte " << i;
        EXPECT_EQ(text, "kept");
    }
    SetBytes(good);
    std::string text = "kept";
    EXPECT_FALSE(Read(text, kOtherKey));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(Read(text));
    EXPECT_EQ(text, original);
}

TEST_F(EncipheredFileTest, AnyBytesRoundTrip)
{
    for (size_t length : {1, 7, 8, 9, 255, 256, 1000, 20000}) {
        const std::string original = EveryByte(length);
        ASSERT_TRUE(Write(original));
        std::string text;
        ASSERT_TRUE(Read(text));
        EXPECT_EQ(text, original) << length;
    }
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left behind
}

TEST_F(EncipheredFileTest, UnwritablePlacesKeepEverything)
{
    EXPECT_FALSE(
        WriteEncipheredFile((folder / "missing" / "pellra.dat").c_str(), "a=1\n", kKey, 9));
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(WriteEncipheredFile((folder / "taken").c_str(), "a=1\n", kKey, 9));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    EXPECT_EQ(FilesInFolder(), 1u);
}

// A full disk, made by a file size limit in a child process: the write fails midway and the old
// saved state must survive it.
TEST_F(EncipheredFileTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string old = "Game = {\n\tScore=42\n}\n";
    ASSERT_TRUE(Write(old));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(WriteEncipheredFile(path.c_str(), std::string(5000, 'n'), kKey, 9) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    std::string text;
    EXPECT_TRUE(Read(text));
    EXPECT_EQ(text, old);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(EncipheredFileTest, ReplacedFileKeepsItsPermissions)
{
    ASSERT_TRUE(Write("a=1\n"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Write("a=2\n"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Texts whose file would pass the size cap are refused both ways; the largest that fits is not.
TEST_F(EncipheredFileTest, SizeCap)
{
    const size_t cap = static_cast<size_t>(kMaxEncipheredFileSize);
    const std::string largest(cap - 9, 'f');  // its last block holds 7 bytes: the file is cap - 4
    ASSERT_TRUE(Write(largest));
    EXPECT_EQ(fs::file_size(path), cap - 4);
    std::string text;
    EXPECT_TRUE(Read(text));
    EXPECT_EQ(text.size(), largest.size());

    EXPECT_FALSE(Write(std::string(cap - 8, 'f')));
    EXPECT_EQ(fs::file_size(path), cap - 4);

    // Past the cap by bytes between the last block and the CRC, which a reader would otherwise
    // skip and accept.
    std::string bytes = Bytes();
    bytes.insert(bytes.size() - 4, "abcde");
    SetBytes(bytes);
    text = "kept";
    EXPECT_FALSE(Read(text));
    EXPECT_EQ(text, "kept");
}

// Each system call of a save made to fail in turn, the n-th call of the save failing, or with
// killAtFailure the process killed right before it makes that call. Writes are cut to a few bytes
// at a time so that a save makes several.
int callsUntilFailure = -1;
bool killAtFailure = false;

bool FailsNow()
{
    if (callsUntilFailure-- != 0)
        return false;
    if (killAtFailure)
        raise(SIGKILL);
    return true;
}

SaveCalls FailingCalls()
{
    SaveCalls calls;
    calls.makeTemporary = [](char* pattern, int flags) {
        return FailsNow() ? -1 : ::mkostemp(pattern, flags);
    };
    calls.changeMode = [](int fd, mode_t mode) { return FailsNow() ? -1 : ::fchmod(fd, mode); };
    calls.write = [](int fd, const void* bytes, size_t length) -> ssize_t {
        return FailsNow() ? -1 : ::write(fd, bytes, std::min<size_t>(length, 9));
    };
    calls.sync = [](int fd) { return FailsNow() ? -1 : ::fsync(fd); };
    // A close that fails has still let the descriptor go.
    calls.close = [](int fd) { return FailsNow() ? (::close(fd), -1) : ::close(fd); };
    calls.rename = [](const char* from, const char* to) {
        return FailsNow() ? -1 : ::rename(from, to);
    };
    calls.openFolder = [](const char* path) {
        return FailsNow() ? -1 : ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    };
    calls.syncFolder = [](int fd) { return FailsNow() ? -1 : ::fsync(fd); };
    return calls;
}

// Up to the rename the old file must stay whole and the save report failure; after it only the
// folder's sync is left, whose failure cannot take the new file back.
TEST_F(EncipheredFileTest, EveryFailingStepOfASaveKeepsAWholeFile)
{
    const std::string old = "Game = {\n\tScore=42\n}\n";
    const std::string next = "Game = {\n\tScore=43\n\tName=\"Anna\"\n}\n";
    const int writes = static_cast<int>((SealEnvelope(next, kKey, 9).size() + 8) / 9);
    ASSERT_GT(writes, 1);
    // The temporary file, its mode, the writes, its sync and close; then the rename, and the
    // folder's opening and sync.
    const int kCallsBeforeRename = 1 + 1 + writes + 1 + 1;
    const int kCallsOfASave = kCallsBeforeRename + 1 + 2;
    for (int failing = 0; failing <= kCallsOfASave; ++failing) {
        ASSERT_TRUE(Write(old));
        callsUntilFailure = failing;
        const bool saved = WriteEncipheredFile(path.c_str(), next, kKey, 9, FailingCalls());
        const bool failed = callsUntilFailure < 0;
        EXPECT_EQ(failed, failing < kCallsOfASave) << "call " << failing;
        EXPECT_EQ(saved, failing > kCallsBeforeRename)
            << "call " << failing;  // the rename is call kCallsBeforeRename
        std::string text;
        EXPECT_TRUE(Read(text)) << "call " << failing;
        EXPECT_EQ(text, saved ? next : old) << "call " << failing;
        EXPECT_EQ(FilesInFolder(), 1u) << "call " << failing;
    }
}

// A save killed at each of its steps in turn: a child saves and is killed right before the n-th
// system call of the save, or not at all once n passes the last. Up to the rename the old file is
// whole, from it on the new one; a kill between the temporary file's making and the rename leaves
// that file behind, and the next save is not hindered by it.
TEST_F(EncipheredFileTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    const std::string old = "Game = {\n\tScore=1\n}\n";
    const std::string next = std::string(60, 'x') + "=2\n";
    const int writes = static_cast<int>((SealEnvelope(next, kKey, 9).size() + 8) / 9);
    // As in the test above: the temporary file, its mode, the writes, its sync and close; then the
    // rename, and the folder's opening and sync.
    const int kCallsBeforeRename = 1 + 1 + writes + 1 + 1;
    const int kCallsOfASave = kCallsBeforeRename + 1 + 2;
    size_t leftBehind = 0;
    for (int killedAt = 0; killedAt <= kCallsOfASave; ++killedAt) {
        ASSERT_TRUE(Write(old)) << "call " << killedAt;  // beside what the kill before left
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            callsUntilFailure = killedAt;
            killAtFailure = true;
            _exit(WriteEncipheredFile(path.c_str(), next, kKey, 9, FailingCalls()) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killedAt < kCallsOfASave)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "call " << killedAt;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the whole save";
        std::string text;
        EXPECT_TRUE(Read(text)) << "call " << killedAt;
        EXPECT_EQ(text, killedAt <= kCallsBeforeRename ? old : next) << "call " << killedAt;
        // Every temporary file left so far stays, for the saves after it to save beside.
        leftBehind += killedAt >= 1 && killedAt <= kCallsBeforeRename;
        EXPECT_EQ(FilesInFolder(), 1 + leftBehind) << "call " << killedAt;
    }
}

// A link in the file's place, whatever it leads to (a file elsewhere, through a chain of links,
// a FIFO, a folder, nothing, itself), is replaced by the saved file; what it led to is left as
// it was, and the save writes nothing but its own file beside the link.
TEST_F(EncipheredFileTest, ALinkIsReplacedAndWhatItLedToIsLeftAsItWas)
{
    fs::create_directory(folder / "real");
    const fs::path file = folder / "real" / "state.dat";
    ASSERT_TRUE(WriteEncipheredFile(file.c_str(), "a=1\n", kKey, 9));
    const auto bytesOf = [](const fs::path& at) {
        std::ifstream in(at, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string fileBytes = bytesOf(file);
    const fs::path fifo = folder / "real" / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("real/state.dat", folder / "hop");
    struct Case {
        const char* name;
        fs::path target;
    };
    const Case cases[] = {
        {"a chain of two links to a file", "hop"},
        {"a FIFO", "real/fifo"},
        {"a folder", "real"},
        {"nothing", "real/none.dat"},
        {"itself", "pellra.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        fs::create_symlink(c.target, path);
        ASSERT_TRUE(Write("a=2\n"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        std::string text;
        ASSERT_TRUE(Read(text));
        EXPECT_EQ(text, "a=2\n");
        EXPECT_EQ(bytesOf(file), fileBytes);
        EXPECT_TRUE(fs::is_symlink(folder / "hop"));
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
        EXPECT_FALSE(fs::exists(folder / "real" / "none.dat"));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()),
                  2);
        EXPECT_EQ(FilesInFolder(), 3u);  // the saved file, the folder and the link to the file
    }
}

}  // namespace
