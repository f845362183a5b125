#pragma once
// The art maker's table as the art tests read it, and which file of the run folder each of
// its lines makes.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Inventory.h"

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of data/art/clips.txt; a table that does not parse fills error.
inline std::vector<ArtEntry> ReadArtTable(std::string& error)
{
    return ParseInventory(ReadText(PELLORA_SOURCE_DIR "/data/art/clips.txt"), error);
}

// The file a line makes, as the program opens it: "but15" makes "clp/but15.clp".
inline std::string ProgramFile(const std::string& artName)
{
    return "clp/" + artName + ".clp";
}

// The line that makes a file the program opens, or "" for a file that is no clip of clp/.
inline std::string ArtName(const std::string& file)
{
    const std::string folder = "clp/", extension = ".clp";
    if (file.rfind(folder, 0) != 0 || file.size() <= folder.size() + extension.size() ||
        file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
        return "";
    return file.substr(folder.size(), file.size() - folder.size() - extension.size());
}
