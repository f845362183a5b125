// The game's text is the system's fonts; the window plays no part in it.

#include "platform/Font.h"
#include "platform/fonts/FreeTypeFont.h"

namespace platform {

std::unique_ptr<Font> CreateFont(const FontRequest& request)
{
    return freetype::CreateFont(request);
}

}  // namespace platform
