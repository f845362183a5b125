#include "app/OMainWindow.h"
#include "platform/Keys.h"
#include "platform/Window.h"

OMainWindow mainWindow;

bool OMainWindow::OnCreate() {
    back.Create(kWidth, kHeight, backgroundColour);
    int screenWidth = 0, screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    SetPosition((screenWidth - kWidth) / 2, (screenHeight - kHeight) / 2, kWidth, kHeight);
    return true;
}

void OMainWindow::OnTick(int) { Blit(&back, 0, 0, nullptr); }

void OMainWindow::OnPaint() { Blit(&back, 0, 0, nullptr); }

void OMainWindow::OnKeyDown(int key, int) {
    if (key == platform::VK_F3) MinimizeOrRestore(false);
    if (key == platform::VK_F4) fullScreen ? LeaveFullScreen() : EnterFullScreen();
}

int WinMain(int showCommand) {
    mainWindow.backgroundColour = 0x003300;
    mainWindow.noCaption = true;
    mainWindow.noFrame = true;
    if (!mainWindow.Create("Pellora", "OMainWindow", OMainWindow::kWidth, OMainWindow::kHeight, showCommand))
        return 0;
    mainWindow.SetTickPeriod(30);
    mainWindow.Show();
    return mainWindow.Run();
}
