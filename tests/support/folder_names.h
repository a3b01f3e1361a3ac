// The names in a test's folder, to show what a save left behind.
#ifndef ZELPARSE_TEST_FOLDER_NAMES_H
#define ZELPARSE_TEST_FOLDER_NAMES_H

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// The names of everything in the folder (files, links, folders), sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> FileNames(const TempDir& dir) { return FolderNames(dir.File("")); }

#endif
