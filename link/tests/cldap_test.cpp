// The directory client's kept error list, as the exports search it.
#include "cldap.h"

#include <string>

#include "linktest.h"

namespace {

using KeptErrorTest = LinkTest;

TEST_F(KeptErrorTest, SearchCopiesOutTheFirstEntryOfTheCode)
{
    CLDAP* ldap = CLDAP::GetInstance();
    DirectoryErrorRecord record = {};
    EXPECT_EQ(ldap->IsLastError(60775, &record), 0) << "nothing is kept yet";
    ldap->KeepLastError(60775, 1, "newedfilepath", "C:\\new.ed", "");
    ldap->KeepLastError(60657, 2, "", "disk full", "first");
    ldap->KeepLastError(60657, 3, "", "disk full", "second");
    // Without a record to fill the answer is 0 although the code is kept, so a 0 does not prove
    // that the code is absent.
    EXPECT_EQ(ldap->IsLastError(60657, nullptr), 0);
    // Two entries carry 60657. The search stops at the one kept first, hence level 2 and "first",
    // not level 3 and "second".
    ASSERT_EQ(ldap->IsLastError(60657, &record), 1);
    EXPECT_EQ(record.level, 2);
    EXPECT_STREQ(record.text2, "first");
    EXPECT_EQ(ldap->IsLastError(60656, &record), 0);
    ldap->ClearLastErrors();
    EXPECT_EQ(ldap->IsLastError(60775, &record), 0);
}

TEST_F(KeptErrorTest, LongTextsAreCutToFitAndTerminated)
{
    CLDAP* ldap = CLDAP::GetInstance();
    std::string longText(300, 'a');
    // Both texts have 300 characters, and the record returns 63 and 255 of them. The null third
    // text comes back as an empty string.
    ldap->KeepLastError(4, 1, longText.c_str(), longText.c_str(), nullptr);
    DirectoryErrorRecord record;
    ASSERT_EQ(ldap->IsLastError(4, &record), 1);
    EXPECT_EQ(std::string(record.attribute), std::string(63, 'a'));
    EXPECT_EQ(std::string(record.text1), std::string(255, 'a'));
    EXPECT_STREQ(record.text2, "");
}

}  // namespace
