// contactsheet: draws every frame of clip files into one PNG.
//
//   contactsheet <out.png> <file.clp | folder> ...
//
// A folder stands for every .clp file in it, in natural order (but2 before but10).
#include "ClipLoad.h"
#include "PngOut.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

// Compares names with their runs of digits taken as numbers.
bool NaturalLess(const std::string& a, const std::string& b)
{
    // i and j advance separately because the two names' digit runs may differ in length.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            // Runs that differ only in leading zeros, such as "07" and "7", count as equal and
            // scanning goes on.
            unsigned long na = std::stoul(a.substr(i, ei - i)),
                          nb = std::stoul(b.substr(j, ej - j));
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one name runs out, the one with less left is smaller: "but" sorts before "but2", and
    // equal names are not less.
    return a.size() - i < b.size() - j;
}

std::vector<std::string> Expand(const std::string& arg)
{
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    // Anything that is not a directory, including a path that doesn't exist, is passed on
    // unchanged so the loader reports it.
    if (!fs::is_directory(arg))
        return {arg};
    // Only entries directly in the folder are taken, and the ".clp" match is case-sensitive.
    for (const auto& item : fs::directory_iterator(arg))
        if (item.path().extension() == ".clp")
            paths.push_back(item.path().string());
    // directory_iterator gives no set order, so sorting makes the sheet layout repeatable.
    std::sort(paths.begin(), paths.end(), NaturalLess);
    return paths;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: contactsheet <out.png> <file.clp | folder> ...\n");
        return 2;
    }
    std::vector<SheetClip> clips;
    int failures = 0;
    // argv[1] is the output, so inputs start at index 2.
    for (int i = 2; i < argc; ++i)
        for (const std::string& path : Expand(argv[i])) {
            SheetClip clip;
            if (LoadSheetClip(path, clip))
                clips.push_back(std::move(clip));
            else {
                std::fprintf(stderr, "contactsheet: the reader refuses %s\n", path.c_str());
                ++failures;
            }
        }
    // The sheet is written even when some files were refused; the exit code then reports those
    // failures.
    if (!WritePng(DrawSheet(clips), argv[1])) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
