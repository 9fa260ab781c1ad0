/*
 * Checks the navigator that walks a definition resource word by word, using small resources built
 * into the test program itself. The tests cover the end of the words, an empty definition, the
 * byte layout the walk depends on and the exception for a resource that is not there.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "qvx.h"
#include "reader/qvresnav.h"
#include "reader/sdtokens.h"
#include "sdtestid.h"

namespace {

HINSTANCE Self() { return ::GetModuleHandleA(nullptr); }

TEST(QvResNavTest, WalksTheWordsAndGivesZeroAtTheLastWord)
{
    QvResNav nav(SDT_THREEWORDS, Self());
    EXPECT_EQ(nav.GetCurrentToken(), SD_REFERENCES);
    EXPECT_EQ(nav.Peek(), SD_BEGIN);
    EXPECT_EQ(nav.Next(), SD_BEGIN);
    EXPECT_EQ(nav.Next(), SD_END);
    // Repeated to show that the end is stable: Next and Peek keep giving 0 while the current token
    // stays the last word.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nav.Next(), 0);
        EXPECT_EQ(nav.Peek(), 0);
        EXPECT_EQ(nav.GetCurrentToken(), SD_END);
    }
}

TEST(QvResNavTest, OneZeroWordIsAnEmptyDefinition)
{
    QvResNav nav(SDT_ZEROWORD, Self());
    EXPECT_EQ(nav.GetCurrentToken(), 0);
    EXPECT_EQ(nav.Next(), 0);
    EXPECT_EQ(nav.Peek(), 0);
}

// The definitions are written as plain integers: the resource compiler must
// store each as one little-endian 16-bit word, with the macros resolved.
TEST(QvResNavTest, ResourceIntegersAreLittleEndianWords)
{
    HRSRC hInfo = ::FindResourceA(Self(), MAKEINTRESOURCEA(SDT_THREEWORDS), MAKEINTRESOURCEA(10));
    ASSERT_NE(hInfo, nullptr);
    ASSERT_EQ(::SizeofResource(Self(), hInfo), 6u);
    const BYTE* p = static_cast<const BYTE*>(::LockResource(::LoadResource(Self(), hInfo)));
    // The low byte comes first, so 0x01, 0x10 is the word 0x1001.
    const BYTE expected[] = {0x01, 0x10, 0x01, 0x00, 0x02, 0x00};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i], expected[i]);
    }
}

TEST(QvResNavTest, MissingResourceRaisesCannotLoadResource)
{
    try {
        QvResNav nav(SDT_MISSING, Self());
        FAIL() << "no exception";
    } catch (const QvException& x) {
        // The description number and the source file name identify the error.
        EXPECT_EQ(x.m_nDescr, 1553u);
        EXPECT_NE(x.m_FileName.Find("qvresnav"), -1);
    }
}

}  // namespace
