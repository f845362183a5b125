#pragma once
// The whole platform layer. Each area has a header of its own.
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Processors.h"
#include "platform/Shell.h"
#include "platform/Window.h"
