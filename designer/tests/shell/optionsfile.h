// A test's own options file: the prefix's TAMBERIX.INI is put aside before
// each test (which starts without one) and put back after it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A value as the profile functions read it; "(missing)" without one.
    static std::string Value(const char* section, const char* key);
    static void Write(const char* section, const char* key, const char* value);
    // The section's "key=value" lines in file order.
    static std::vector<std::string> Section(const char* section);

private:
    std::string m_saved;
    bool m_hadFile = false;
};

// The section of the past programs, and its test entries "A|1|100" (n = 1)
// to "J|10|100".
extern const char kPastPrograms[];
std::string StoredPastProgram(int n);

// A menu's items from a position on, "id text" each, "-" for a separator.
std::vector<std::string> MenuItems(HMENU hMenu, int first);
