// The screen globals: showing dialogs through their pointers, the message box and the
// browser.

#include <gtest/gtest.h>

#include <string>

#include "app/ScreenGlobals.h"
#include "engine/OEngine.h"
#include "screens/ScreenTestSupport.h"

using namespace screentest;

namespace {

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
        for (OEngine** slot : Slots())
            *slot = nullptr;
    }
    static std::vector<OEngine**> Slots()
    {
        return {&gameOverWnd, &helpWnd, &top10Wnd, &exitWnd, &optionsWnd, &restartWnd,
                &clearTop10Wnd};
    }
    std::unique_ptr<TestWindow> window;
};

TEST_F(GlobalsTest, ShowFunctionsPutTheirDialogOnTopAndDoNothingWithoutOne)
{
    using ShowFunction = void (*)();
    const ShowFunction shows[] = {ShowGameOverWnd, ShowHelpWnd,    ShowTop10Wnd,
                                  ShowExitWnd,     ShowOptionsWnd, ShowRestartWnd,
                                  ShowClearTop10Wnd};
    OEngine game(window.get(), 0, 0, 100, 100);
    game.Show(&currentScreen);
    for (ShowFunction show : shows)
        show();
    EXPECT_EQ(currentScreen, &game);

    std::vector<OEngine**> slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        OEngine dialog(window.get(), 10, 10, 20, 20);
        *slots[i] = &dialog;
        shows[i]();
        EXPECT_EQ(currentScreen, &dialog) << i;
        EXPECT_EQ(dialog.below, &game) << i;
        dialog.Close(0);
        EXPECT_EQ(currentScreen, &game) << i;
        *slots[i] = nullptr;
    }
}

TEST_F(GlobalsTest, SecondDialogGoesOverTheFirst)
{
    OEngine game(window.get(), 0, 0, 100, 100);
    OEngine top10(window.get(), 10, 10, 50, 50);
    OEngine clear(window.get(), 20, 20, 20, 20);
    top10Wnd = &top10;
    clearTop10Wnd = &clear;
    game.Show(&currentScreen);
    ShowTop10Wnd();
    ShowClearTop10Wnd();
    EXPECT_EQ(currentScreen, &clear);
    clear.Close(1);
    EXPECT_EQ(currentScreen, &top10);
}

TEST_F(GlobalsTest, MessageIsFormattedIntoAnEmptyCaptionBox)
{
    ShowMessage("Error: file %s not found!", "clp/b1.clp");
    ShowMessage("%s", "100% sure %s %n");
    const auto& boxes = platform::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error: file clp/b1.clp not found!");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_FALSE(boxes[0].hadOwner);
    EXPECT_EQ(boxes[1].text, "100% sure %s %n");
}

TEST_F(GlobalsTest, LongMessageIsCutTo1023Characters)
{
    std::string text(1500, 'm');
    ShowMessage("%s", text.c_str());
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::headless::MessageBoxes()[0].text, text.substr(0, 1023));
}

TEST_F(GlobalsTest, OpenInShellHandsTheAddressOverWhole)
{
    const char* address = "http://example.invalid/cgi-bin/gameres.pl?g=pel&e=1; rm -rf ~ `id` $(id)";
    OpenInShell(address);
    OpenInShell(nullptr);
    ASSERT_EQ(platform::headless::OpenedAddresses().size(), 1u);
    EXPECT_EQ(platform::headless::OpenedAddresses()[0], address);
}

}  // namespace
