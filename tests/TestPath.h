#pragma once

#include <gtest/gtest.h>

#include <string>

// ctest runs every test in a process of its own and in parallel, so each test's files carry
// its own name: a test's path is the temporary folder, the suite and test names, then `name`.
inline std::string TestPath(const std::string& name)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    for (char& c : prefix)
        if (c == '/')
            c = '_';
    return std::string(PELLORA_TEST_TMP) + "/" + prefix + "." + name;
}
