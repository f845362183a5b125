/*
 * Saves a clip writer's output under a test path and returns that path, or an empty string when
 * saving fails.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestPath.h"
#include "tools/clipwriter/ClipWriter.h"

inline std::string SaveClip(const clipwriter::ClipWriter& writer, const std::string& name)
{
    const std::string path = TestPath(name);
    if (!writer.Save(path))
        return {};
    return path;
}
