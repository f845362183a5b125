// The screen globals: showing dialogs through their pointers, the message box and the
// browser.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "dialogs/AGameOverWnd.h"
#include "dialogs/AHelpWnd.h"
#include "dialogs/AOptionsWnd.h"
#include "dialogs/ATop10Wnd.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/YesNoDialogs.h"
#include "engine/OEngine.h"
#include "engine/ShellServices.h"
#include "game/AGameWnd.h"
#include "platform/Keys.h"
#include "screens/ScreenTestSupport.h"
#include "storage/OConfig.h"

using namespace screentest;

namespace {

// A dialog of its own class shown as a plain screen, without what its own showing reads
// from the game screen.
template <class Dialog>
class PlainShown : public Dialog {
public:
    using Dialog::Dialog;
    // Naming OEngine skips the Show of Dialog and of every class between the two, so the test does
    // not need the state the dialog's own Show reads.
    void Show(OEngine** stack) override { OEngine::Show(stack); }
};

// Puts a dialog of the slot's own class into the slot.
template <class Dialog, class... Extra>
std::unique_ptr<OEngine> Install(Dialog*& slot, OWindow* window, Extra&&... extra)
{
    auto dialog = std::make_unique<PlainShown<Dialog>>(window, 10, 10, 20, 20, extra...);
    // The slot only points at the dialog, and the returned pointer owns it. The slot must be
    // cleared before that owner is destroyed, which TearDown does for every slot.
    slot = dialog.get();
    return dialog;
}

// Each test starts on a freshly reset headless window. TearDown nulls the screen stack and all
// seven dialog slots, so no pointer to a destroyed dialog carries over into the next test.
class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = MakeWindow();
        currentScreen = nullptr;
    }
    void TearDown() override
    {
        currentScreen = nullptr;
        gameOverWnd = nullptr;
        helpWnd = nullptr;
        top10Wnd = nullptr;
        exitWnd = nullptr;
        optionsWnd = nullptr;
        restartWnd = nullptr;
        clearTop10Wnd = nullptr;
    }
    std::unique_ptr<TestWindow> window;
};

TEST_F(GlobalsTest, ShowFunctionsPutTheirDialogOnTopAndDoNothingWithoutOne)
{
    using ShowFunction = void (*)();
    using InstallFunction = std::function<std::unique_ptr<OEngine>(OWindow*)>;
    struct Case {
        ShowFunction show;
        InstallFunction install;
    };
    AGameWnd game(window.get(), 0, 0, 100, 100);
    OConfig params;
    // Each case pairs a show function with a lambda that fills that function's slot. Extra
    // constructor arguments, such as the game or the config, are passed after the fixed
    // 10,10,20,20 box.
    const Case cases[] = {
        {ShowGameOverWnd, [&game](OWindow* w) { return Install(gameOverWnd, w, game); }},
        {ShowHelpWnd, [&params](OWindow* w) { return Install(helpWnd, w, nullptr, params); }},
        {ShowTop10Wnd, [&game](OWindow* w) { return Install(top10Wnd, w, game); }},
        {ShowExitWnd, [](OWindow* w) { return Install(exitWnd, w); }},
        {ShowOptionsWnd, [&game](OWindow* w) { return Install(optionsWnd, w, game); }},
        {ShowRestartWnd, [](OWindow* w) { return Install(restartWnd, w); }},
        {ShowClearTop10Wnd, [](OWindow* w) { return Install(clearTop10Wnd, w); }},
    };
    game.Show(&currentScreen);
    // In the first pass every slot is empty, so each show function must leave the game on top.
    for (const Case& c : cases)
        c.show();
    EXPECT_EQ(currentScreen, &game);

    // In the second pass only the slot of case i is filled, so the show function is checked
    // against its own dialog alone.
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::unique_ptr<OEngine> dialog = cases[i].install(window.get());
        cases[i].show();
        EXPECT_EQ(currentScreen, dialog.get()) << i;
        EXPECT_EQ(dialog->below, &game) << i;
        // Closing pops the dialog back off the stack before its owner destroys it at the end of
        // the iteration.
        dialog->Close(0);
        EXPECT_EQ(currentScreen, &game) << i;
        // TearDown empties every slot and the stack, so the game is put back on top by hand for
        // the next case.
        TearDown();
        currentScreen = &game;
    }
}

TEST_F(GlobalsTest, SecondDialogGoesOverTheFirst)
{
    AGameWnd game(window.get(), 0, 0, 100, 100);
    PlainShown<ATop10Wnd> top10(window.get(), 10, 10, 50, 50, game);
    // The clear dialog is not wrapped and uses its own Show. It still stacks over the top-10
    // dialog, two deep above the game.
    AClearTop10Wnd clear(window.get(), 20, 20, 20, 20);
    top10Wnd = &top10;
    clearTop10Wnd = &clear;
    game.Show(&currentScreen);
    ShowTop10Wnd();
    ShowClearTop10Wnd();
    EXPECT_EQ(currentScreen, &clear);
    clear.Close(1);
    EXPECT_EQ(currentScreen, &top10);
}

TEST_F(GlobalsTest, ADialogOnTopIsNotShownAgain)
{
    struct CountingHelp : PlainShown<AHelpWnd> {
        using PlainShown<AHelpWnd>::PlainShown;
        void Show(OEngine** stack) override
        {
            ++shown;
            PlainShown<AHelpWnd>::Show(stack);
        }
        int shown = 0;
    };
    AGameWnd game(window.get(), 0, 0, 100, 100);
    OConfig params;
    CountingHelp help(window.get(), 10, 10, 20, 20, nullptr, params);
    helpWnd = &help;
    game.Show(&currentScreen);
    ShowHelpWnd();
    ShowHelpWnd();
    // The second ShowHelpWnd finds help already on top and does not call its Show again, so the
    // count stays at 1.
    EXPECT_EQ(help.shown, 1);
    EXPECT_EQ(help.below, &game);
    help.Close(0);
    EXPECT_EQ(currentScreen, &game);
}

TEST_F(GlobalsTest, MessageIsFormattedIntoAnEmptyCaptionBox)
{
    // Each box waits in the window for its answer.
    platform::headless::ScriptKey(0, platform::VK_RETURN, true);
    // One scripted Enter is queued for each of the two boxes that follow.
    platform::headless::ScriptKey(0, platform::VK_RETURN, true);
    ShowMessage("Error: file %s not found!", "clp/b1.clp");
    // The text goes in as an argument, so its % signs and %n are shown verbatim instead of being
    // read as a format.
    ShowMessage("%s", "100% sure %s %n");
    const auto& boxes = platform::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error: file clp/b1.clp not found!");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[1].text, "100% sure %s %n");
    // The boxes belong to the program's window while it exists, and to nothing once it is gone.
    EXPECT_TRUE(boxes[0].hadOwner);
    // With the window destroyed, the third box has no owner to attach to.
    platform::DestroyWindow(window->hwnd);
    ShowMessage("after");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(boxes[2].hadOwner);
}

TEST_F(GlobalsTest, LongMessageIsCutTo1023Characters)
{
    // A message of 1500 characters is cut to its first 1023.
    std::string text(1500, 'm');
    platform::headless::ScriptKey(0, platform::VK_RETURN, true);
    ShowMessage("%s", text.c_str());
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, text.substr(0, 1023));
}

TEST_F(GlobalsTest, OpenInShellHandsTheAddressOverWhole)
{
    // The shell characters in the address must reach the opener untouched, as a single address.
    const char* address =
        "http://example.invalid/cgi-bin/gameres.pl?g=pel&e=1; rm -rf ~ `id` $(id)";
    OpenInShell(address);
    // A null address opens nothing, so only one address is recorded.
    OpenInShell(nullptr);
    ASSERT_EQ(platform::headless::OpenedAddresses().size(), 1u);
    EXPECT_EQ(platform::headless::OpenedAddresses()[0], address);
}

}  // namespace
