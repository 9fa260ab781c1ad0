// Wrong arguments through the exports: each is refused with a message of its
// own, and leaves nothing behind.
#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

#include "blocktest.h"
#include "handles.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

class ArgumentTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    }
};

TEST_F(ArgumentTest, VariableSizesOutsideTheTypesRangeAreRefused)
{
    const char* const kStringRange = "Size is not within the acceptable range (2 - 1000)";
    const char* const kOneElement = "The number specified is out of range or invalid";
    const char* const kNoType = "You must select a data type";
    const struct Row {
        int type;
        int size;
        const char* refusal;  // null: made
    } rows[] = {
        {6, 100000, kStringRange}, {6, 40000, kStringRange}, {6, 0, kStringRange}, {6, -5, kStringRange},
        {6, 1, kStringRange},      {6, 1001, kStringRange},  {6, 2, nullptr},      {6, 1000, nullptr},
        {3, 2, kOneElement},       {3, 0, kOneElement},      {3, -5, kOneElement}, {3, 1, nullptr},
        {100000, 1, kNoType},      {-5, 1, kNoType},         {150, 1, kNoType},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", size " << row.size);
        const std::string name = "V" + std::to_string(n++);
        DialogDriver driver;
        driver.Answer(IDOK);
        if (row.refusal == nullptr) {
            ASSERT_EQ(ZelAddVariable(name.c_str(), row.type, row.size, 3, 1, 0), 0);
            EXPECT_TRUE(driver.Records().empty());
            const Symbol* p = static_cast<const Symbol*>(ResolveHandle(ZelFindSymbol(name.c_str()), ZelHandleKind::Symbol));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Size, row.size);
            continue;
        }
        EXPECT_EQ(ZelAddVariable(name.c_str(), row.type, row.size, 3, 1, 0), -6);
        EXPECT_EQ(ZelFindSymbol(name.c_str()), 0u) << "nothing made";
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, row.refusal);
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
    }
}

TEST_F(ArgumentTest, ABlockTypeTheCatalogueDoesNotHoldIsRefused)
{
    for (int type : {100000, -5, 416, -102, 65536 + 393}) {
        SCOPED_TRACE(type);
        DialogDriver driver;
        driver.Answer(IDOK);
        int error = -1;
        EXPECT_EQ(ZelCreatePowerBlock(type, "Block", &error, nullptr), 0u);
        EXPECT_EQ(error, 0) << "not a name refusal";
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "You must select a PowerBlock type");
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(ZelGetNumPBs(), 0);
        EXPECT_EQ(ZelFindPowerBlock("Block", 1, 0), 0u);
    }
}

}  // namespace
