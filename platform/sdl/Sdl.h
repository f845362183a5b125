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
// SDL_AUDIODEVICEREMOVED: the sound device's thread looks whether its own stream is still
// there, whatever id the event names (SDL gives a freed id to the next open).
void AudioDeviceRemoved(uint32_t which);
// SDL's audio is in use: the sound device's thread is at work in SDL (an open, a close), holds
// a device or the driver, or is asked for one. SDL must not be shut down under it.
bool AudioInUse();
// For the wait: takes in the sound device's news and lets go of a device silent a while; how
// long the wait may last before the next look (UINT32_MAX: no need, the device's thread wakes
// the loop when it has news).
uint32_t RestAudio();
}  // namespace platform::sdl
