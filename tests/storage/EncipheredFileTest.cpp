#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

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
        folder = fs::path(PELLORA_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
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
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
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

TEST_F(EncipheredFileTest, EveryChangedByteOrTheOtherKeyIsRefused)
{
    const std::string original = "Game = {\n\tLevel=1\n}\n";  // 20 bytes: 3 blocks, the last holds text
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
    EXPECT_FALSE(WriteEncipheredFile((folder / "missing" / "pellra.dat").c_str(), "a=1\n", kKey, 9));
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

}  // namespace
