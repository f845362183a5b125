#pragma once
// Between the SDL backend's own files.
#include <SDL.h>
#include <string>
#include <vector>
#include "platform/core/Core.h"

namespace platform::sdl {
bool EnsureVideo();
bool VideoReady();
// The renderer rather than the window surface: PELLORA_DRAW=renderer.
bool DrawWithRenderer();
// The desktop places every window itself and ignores where a program puts one (Wayland).
bool DesktopPlacesWindows();
std::vector<uint32_t> DecodeUtf8(const char* text);
std::string ToSingleBytes(const char* utf8);  // beyond 255: '?'
bool ClientCursorPos(const WindowRecord& window, int* x, int* y);
SDL_Window* NativeWindow(const WindowRecord* window);
// The connection to the desktop broke: the state is saved as a close saves it and the
// program ends at once with kDisplayLostExitCode.
[[noreturn]] void LoseDisplay();
// SDL_AUDIODEVICEREMOVED: the sound device opens again when it was the program's.
void AudioDeviceRemoved(uint32_t which);
// The sound device's thread is still at work in SDL (an open, a close) or holds a device: SDL
// must not be shut down under it.
bool AudioDeviceClosing();
// For the wait: lets go of a sound device silent a while; how long the wait may last before
// the next look (UINT32_MAX: no need).
uint32_t RestAudio();
}  // namespace platform::sdl
