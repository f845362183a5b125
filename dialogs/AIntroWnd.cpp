#include "dialogs/AIntroWnd.h"

#include <algorithm>

#include "engine/OClip.h"
#include "engine/OWindow.h"
#include "engine/ShellServices.h"
#include "engine/TextStyle.h"
#include "game/AClipText.h"
#include "game/MediaNames.h"

namespace {

// Pixels of the picture in this colour show the screen's background.
constexpr int kPictureKey = 0x004129;

constexpr TextStyle kCaptionStyle = {0xFFFFFF, 0xB46400, kTextBold, 9, "ARIAL"};
constexpr char kCaptionText[] = "Version 1.0 \n ";
constexpr int kCaptionX = 8;
constexpr int kCaptionRise = 40;  // from the bottom of the screen to the caption's top
constexpr int kCaptionExtraWidth = 5;
constexpr int kCaptionHeight = 50;
constexpr int kCaptionDepth = -5;

AClipText* MakeCaption(int screenWidth, int screenHeight)
{
    auto* caption = new AClipText(nullptr, 0, 0, 0, 0, "");
    caption->x = kCaptionX;
    caption->y = screenHeight - kCaptionRise;
    caption->depth = kCaptionDepth;
    caption->width = screenWidth + kCaptionExtraWidth;
    caption->height = kCaptionHeight;
    caption->shadow = true;
    caption->style = kCaptionStyle;
    caption->Clear();
    caption->AddText(kCaptionText, AlignLeft, 0);
    return caption;
}

}  // namespace

AIntroWnd::AIntroWnd(OWindow* window, int x, int y, int width, int height, OEngine& gameScreen)
    : OEngine(window, x, y, width, height), gameScreen(gameScreen)
{
    picture = new OClip;
    if (!picture->LoadFromFile(kIntroClipFile)) {
        ExitWithMessage(kStartUpFailureExitCode, "File i1.clp not found!!!");
    }
    picture->SetColorKeyAll(kPictureKey);
    AClipText* caption = MakeCaption(width, height);
    AddClip(picture);
    AddClip(caption);
}

bool AIntroWnd::Init()
{
    return true;
}

void AIntroWnd::Show(OEngine** current)
{
    elapsedMs = 0;
    OEngine::Show(current);
}

void AIntroWnd::Tick(int elapsed)
{
    elapsedMs += static_cast<uint32_t>(elapsed);
    if (elapsedMs > kShowMs) {
        Close(0);
        elapsedMs = 0;
        return;
    }
    OEngine::Tick(elapsed);
}

int AIntroWnd::NextTickMs()
{
    const int handOver = elapsedMs > kShowMs ? kTickNow : static_cast<int>(kShowMs - elapsedMs) + 1;
    return std::min(handOver, BaseNextTickMs());
}

OClipControl* AIntroWnd::LButtonUp(int, int)
{
    Close(0);
    return nullptr;
}

int AIntroWnd::KeyDown(int key, int modifiers)
{
    Close(0);
    return OEngine::KeyDown(key, modifiers);
}

// The intro lies at the bottom of the stack, so the base Close leaves currentScreen alone;
// it is emptied here for the game screen to go on at the bottom in its place.
void AIntroWnd::Close(int result)
{
    currentScreen = nullptr;
    OEngine::Close(result);
    if (window) {
        int desktopWidth = 0;
        int desktopHeight = 0;
        window->GetScreenSize(&desktopWidth, &desktopHeight);
        window->SetPosition((desktopWidth - gameScreen.width) / 2,
                            (desktopHeight - gameScreen.height) / 2, gameScreen.width,
                            gameScreen.height);
    }
    gameScreen.Show(&currentScreen);
}
