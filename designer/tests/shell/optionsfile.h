// A test's own options file: the prefix's TAMBERIX.INI is put aside before
// each test (which starts without one) and put back after it.
#pragma once

#include <gtest/gtest.h>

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
