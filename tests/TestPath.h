#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// ctest runs every test in a process of its own and in parallel, so each test's files carry
// its own name: a test's path is the temporary folder, the suite and test names, then `name`.
// A run of a whole binary, beside the runs of its tests one by one, names a folder of its own
// in PELLORA_TEST_TMP: otherwise it would write the files another run of the test is reading.
inline std::string TestPath(const std::string& name)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Appended piece by piece: GCC 12 takes a chain of + on strings here for an overflow.
    std::string prefix = "none";
    if (test) {
        prefix = test->test_suite_name();
        prefix.append(".").append(test->name());
    }
    for (char& c : prefix)
        if (c == '/')
            c = '_';
    const char* folder = std::getenv("PELLORA_TEST_TMP");
    std::string path = folder && *folder ? folder : PELLORA_TEST_TMP;
    path.append("/").append(prefix).append(".").append(name);
    return path;
}
