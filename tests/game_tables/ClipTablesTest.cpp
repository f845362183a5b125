/*
 * Tests the loaders that fill the button, background and picture clip tables and the UI sound bank
 * from files found relative to the current directory. Normal tests enter the run folder with
 * InDirectory, load, and check table sizes and images. Death tests build partial copies of that
 * folder with PartialFolder and Numbered, then run LoadAndReport in a child process whose atexit
 * hook prints the last message box and the table sizes, so EXPECT_EXIT can match that text
 * together with exit code 255. The UiSounds fixture counts headless audio events per Play to tell
 * a loaded sound from a silent one.
 */
#include "game/ClipTables.h"

#include <gtest/gtest.h>

#include "TestPath.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/OClip.h"
#include "engine/OClipControl.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"

namespace fs = std::filesystem;

namespace {

// The tables read paths relative to the current directory, as the program does.
class InDirectory {
public:
    // The member is initialised before the body runs, so the saved folder is the one in use before
    // the switch; the destructor restores it even when an ASSERT leaves the test early.
    explicit InDirectory(const fs::path& dir) : before(fs::current_path())
    {
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(before); }

private:
    fs::path before;
};

// Taken from the build-time macro, so every test reads the same folder wherever the test binary is
// started.
const fs::path kRunDir = PELLORA_RUN_DIR;

// A folder that holds copies of some of the run folder's files.
fs::path PartialFolder(const std::string& name, const std::vector<std::string>& files)
{
    fs::path dir = TestPath(name);
    // Leftovers from an earlier run are cleared so that the folder holds only the listed files,
    // and so copy_file, which by default fails on an existing target, does not fail.
    fs::remove_all(dir);
    for (const std::string& file : files) {
        // Names carry a subfolder such as clp/, which must exist before the copy.
        fs::create_directories((dir / file).parent_path());
        fs::copy_file(kRunDir / file, dir / file);
    }
    return dir;
}

// Numbered("clp/but", 3) gives clp/but0.clp, clp/but1.clp and clp/but2.clp.
std::vector<std::string> Numbered(const char* stem, int count)
{
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
        files.push_back(stem + std::to_string(i) + ".clp");
    return files;
}

template <class Clip>
bool AllHaveImages(const std::vector<Clip*>& table)
{
    // A clip counts as loaded only when it is present, has frames or sub-clips, and has a positive
    // width; an empty table passes.
    for (const Clip* clip : table)
        if (!clip || (clip->Frames().empty() && clip->SubClips().empty()) || clip->width <= 0)
            return false;
    return true;
}

class ClipTables : public ::testing::Test {
protected:
    void SetUp() override { platform::headless::Reset(); }
    void TearDown() override
    {
        FreeButtonClips();
        FreeBgClips();
        FreeJpClips();
    }
};

TEST_F(ClipTables, LoadTheRunFolderClips)
{
    InDirectory run(kRunDir);
    LoadBgClips();
    LoadButtonClips();
    LoadJpClips();
    ASSERT_EQ(buttonClips.size(), size_t(kButtonClipCount));
    ASSERT_EQ(bgClips.size(), size_t(kBgClipCount));
    ASSERT_EQ(jpClips.size(), size_t(kJpClipCount));
    EXPECT_TRUE(AllHaveImages(buttonClips));
    EXPECT_TRUE(AllHaveImages(bgClips));
    EXPECT_TRUE(AllHaveImages(jpClips));
    // Index i comes from the file numbered i.
    OClipButton seven;
    // A separate load of the eighth file gives the values that table slot 7 must match.
    ASSERT_TRUE(seven.LoadFromFile("clp/but7.clp"));
    EXPECT_EQ(buttonClips[7]->width, seven.width);
    EXPECT_EQ(buttonClips[7]->height, seven.height);
    EXPECT_EQ(buttonClips[7]->subClipCount, seven.subClipCount);
    // The game-kind items are check boxes: at least the unchecked and checked states.
    for (int i = 24; i <= 31; ++i)
        EXPECT_GE(buttonClips[size_t(i)]->SubClips().size(), 2u) << i;
    // No message box means no file was reported missing.
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

TEST_F(ClipTables, SecondLoadKeepsTheTablesAndFreeAllowsANewOne)
{
    InDirectory run(kRunDir);
    LoadButtonClips();
    LoadBgClips();
    // The pointer vectors are copied, so equality after the second load shows the tables were
    // kept, not rebuilt.
    const std::vector<OClipButton*> buttons = buttonClips;
    const std::vector<OClip*> backgrounds = bgClips;
    LoadButtonClips();
    LoadBgClips();
    EXPECT_EQ(buttonClips, buttons);
    EXPECT_EQ(bgClips, backgrounds);

    FreeButtonClips();
    FreeBgClips();
    EXPECT_TRUE(buttonClips.empty());
    EXPECT_TRUE(bgClips.empty());
    FreeButtonClips();  // nothing loaded: nothing to do
    // After freeing, a new load fills the tables to their full counts again.
    LoadButtonClips();
    LoadBgClips();
    EXPECT_EQ(buttonClips.size(), size_t(kButtonClipCount));
    EXPECT_EQ(bgClips.size(), size_t(kBgClipCount));
    EXPECT_TRUE(AllHaveImages(buttonClips));
}

// In the dying process: what the player was told and how much of the table was read.
void ReportAtExit()
{
    // Only the last box is printed, and an empty string stands in when there is none, so the
    // format never reads an absent entry.
    const auto& boxes = platform::headless::MessageBoxes();
    std::fprintf(stderr, "boxes=%zu text=[%s] caption=[%s] buttons=%zu bgs=%zu jps=%zu\n",
                 boxes.size(), boxes.empty() ? "" : boxes.back().text.c_str(),
                 boxes.empty() ? "" : boxes.back().caption.c_str(), buttonClips.size(),
                 bgClips.size(), jpClips.size());
    // The program leaves them to the system; freed here so that the leak checker of the
    // sanitizer build does not change the exit code.
    FreeButtonClips();
    FreeBgClips();
    FreeJpClips();
}

template <class Load>
void LoadAndReport(const fs::path& dir, Load load)
{
    // The folder is not restored, because this runs in the death-test child, which ends. The hook
    // is registered before load so that it also runs when load ends the process.
    fs::current_path(dir);
    std::atexit(ReportAtExit);
    load();
    std::fprintf(stderr, "load returned\n");
}

using ClipTablesDeathTest = ClipTables;

TEST_F(ClipTablesDeathTest, MissingButtonClipEndsTheProgramAfterTheOnesBefore)
{
    std::vector<std::string> files = Numbered("clp/but", kButtonClipCount);
    // With but7 removed, files 0 to 6 load before the failure, hence buttons=7 in the expected
    // output.
    files.erase(files.begin() + 7);
    const fs::path dir = PartialFolder("no_but7", files);
    // The pattern escapes brackets and dots; the caption is expected to be empty.
    EXPECT_EXIT(
        LoadAndReport(dir, LoadButtonClips), ::testing::ExitedWithCode(255),
        "boxes=1 text=\\[Error: file clp/but7\\.clp not found!\\] caption=\\[\\] buttons=7 ");
}

TEST_F(ClipTablesDeathTest, MissingBackgroundAndPictureClipsEndTheProgram)
{
    // Only bg0 and bg1 exist, so bg2 is the first missing file and two backgrounds are loaded.
    const fs::path noBg = PartialFolder("no_bg", {"clp/bg0.clp", "clp/bg1.clp"});
    EXPECT_EXIT(LoadAndReport(noBg, LoadBgClips), ::testing::ExitedWithCode(255),
                "boxes=1 text=\\[Error: file clp/bg2\\.clp not found!\\].* bgs=2 ");
    // jp0 to jp8 are copied, so jp9 fails with nine pictures loaded.
    const fs::path noJp = PartialFolder("no_jp", Numbered("clp/jp", 9));
    EXPECT_EXIT(LoadAndReport(noJp, LoadJpClips), ::testing::ExitedWithCode(255),
                "boxes=1 text=\\[Error: file clp/jp9\\.clp not found!\\].* jps=9");
}

TEST_F(ClipTablesDeathTest, UnreadableClipFileCountsAsMissing)
{
    // An empty list gives a fresh, empty folder; the file written next exists but does not hold a
    // clip, and the expected message is still the not-found one.
    const fs::path dir = PartialFolder("bad_bg0", {});
    fs::create_directories(dir / "clp");
    std::FILE* file = std::fopen((dir / "clp/bg0.clp").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a clip", file);
    std::fclose(file);
    EXPECT_EXIT(LoadAndReport(dir, LoadBgClips), ::testing::ExitedWithCode(255),
                "text=\\[Error: file clp/bg0\\.clp not found!\\].* bgs=0 ");
}

class UiSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::Reset();
        platform::headless::ResetAudio();
    }
    void TearDown() override
    {
        uiSound.SetMode(nullptr, 0);
        // Back in mode 0 the sounds hold the wave player's forms, which the bank would give
        // back only at its end.
        for (auto& [id, sound] : uiSound.sounds)
            platform::DestroyWave(sound.wave);
        // Cleared so that the next load starts from an empty bank.
        uiSound.sounds.clear();
        uiSound.enabled = true;
        platform::headless::ResetAudio();
    }
    static size_t Plays(int id)
    {
        // Events are cleared first, so the count is that of this one Play: 1 for a loaded sound, 0
        // for a silent one.
        platform::headless::ClearAudioEvents();
        uiSound.Play(id, false);
        return platform::headless::AudioEvents().size();
    }
};

TEST_F(UiSounds, LoadTheRunFolderSoundsOnTheDevice)
{
    InDirectory run(kRunDir);
    EXPECT_TRUE(LoadUiSounds(nullptr));
    EXPECT_EQ(uiSound.mode, 1);
    ASSERT_EQ(uiSound.sounds.size(), size_t(kUiSoundCount));
    for (int id : {kUiClick, kUiFieldCleared, kUiGameLost}) {
        // Sound id 2, for example, is read from wav/i2.wav.
        EXPECT_EQ(uiSound.sounds[id].path, "wav/i" + std::to_string(id) + ".wav");
        EXPECT_NE(uiSound.sounds[id].soundData, nullptr) << id;
        EXPECT_EQ(Plays(id), 1u) << id;
        EXPECT_FALSE(platform::headless::AudioEvents().at(0).restart);
    }
}

// One folder setup: the files copied into it, the expected LoadUiSounds result, and the expected
// event count for each sound id.
struct MissingSoundCase {
    std::vector<std::string> files;
    bool result;
    size_t playsOfId[kUiSoundCount];
};

TEST_F(UiSounds, MissingFileLeavesItsSoundSilent)
{
    // Without i1.wav the load still reports true; without i2.wav, or with no files at all, it
    // reports false.
    const MissingSoundCase cases[] = {
        {{"wav/i0.wav", "wav/i2.wav"}, true, {1, 0, 1}},
        {{"wav/i0.wav", "wav/i1.wav"}, false, {1, 1, 0}},
        {{}, false, {0, 0, 0}},
    };
    int n = 0;
    for (const MissingSoundCase& c : cases) {
        // n is incremented here, so folders are sounds0, sounds1, and so on, while the failure
        // message shows a case number starting at 1.
        const fs::path dir = PartialFolder("sounds" + std::to_string(n++), c.files);
        // PartialFolder creates nothing for an empty list, and the folder must exist before
        // entering it.
        fs::create_directories(dir);
        InDirectory in(dir);
        EXPECT_EQ(LoadUiSounds(nullptr), c.result);
        for (int id = 0; id < kUiSoundCount; ++id)
            EXPECT_EQ(Plays(id), c.playsOfId[id]) << "case " << n << " sound " << id;
        // The bank and audio are reset by hand between cases; gtest calls TearDown once more after
        // the last case.
        TearDown();
        SetUp();
    }
}

}  // namespace
