#pragma once
// The rules of the eight games and a few hints as one justified text, shown a page at a
// time with buttons (and Up, Down, Page Up, Page Down) for the previous and next page.
// It changes nothing in the game.

#include <string>

#include "dialogs/AFramedWnd.h"

class AClipText;
class OClip;
class OClipButton;
class OConfig;
class OWindow;

class AHelpWnd : public AFramedWnd {
public:
    // The rules of each level are read from params whenever the text is laid out.
    AHelpWnd(OWindow* owner, int x, int y, int width, int height, OClip* title, OConfig& params);

    int KeyDown(int key, int modifiers) override;
    void OnButtonClick(OClipButton* button) override;
    // Always opens at the first page, the text laid out again.
    void Show(OEngine** current) override;
    // Lays the text out once to learn how many pages it takes.
    bool Init() override;
    void OnOk() override;
    void OnCancel() override;

    // Lays out the whole text again and draws the page `page`.
    void ShowPage();

    OClipButton* ok = nullptr;
    OClipButton* prevButton = nullptr;
    OClipButton* nextButton = nullptr;
    AClipText* text = nullptr;
    int page = 0;
    // The index of the last page.
    int lastPage = 0;

private:
    void LayOutFirstPage();
    void TurnPage(int step);
    OConfig* params;
    // The text's x, centred in the body picture's well once Init has laid the text out.
    int textLeft = 0;
    void ShowPageButtons();
};

// The whole help: a paragraph per game in the order of the game kinds, then Auto Mode and
// the skill levels. Where the levels differ in a rule, the paragraph says what each level
// plays, as the game parameters in params set it.
std::string HelpText(OConfig& params);
