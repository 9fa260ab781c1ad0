// Texts that a saved program could not give back as they were typed (those
// that end in "~,") are refused, with a message, wherever the user's text
// enters the model: variable values, block fields, and the comments, paths
// and items of voice and fax items.
#include <gtest/gtest.h>

#include <qvtest/dialogdriver.h>

#include <cstring>
#include <random>
#include <string>

#include "blocktest.h"
#include "callersentence.h"
#include "model/errors.h"
#include "model/vsent.h"
#include "randomtext.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

class EnteredTextTest : public modeltest::BlockTest {
protected:
    // A failed creation is reported but does not end the test, because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    ZelHandleType Create(int type, const char* name)
    {
        int error = 0;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, nullptr);
        EXPECT_NE(h, 0u) << name;
        return h;
    }
    // Gives the field as the export returns it, including a leading quote such as in '4000.
    std::string Entry(ZelHandleType block, const char* field)
    {
        char text[200];
        EXPECT_NE(ZelGetPowerBlockEntry(block, field, text, sizeof text), nullptr);
        return text;
    }
};

TEST_F(EnteredTextTest, TextsEndingInAnEscapedCommaAreRefusedWhereEntered)
{
    const std::string refused = GetModelMessage(ZEL_E_TEXT_TAIL);
    ASSERT_EQ(ZelAddVariable("Title", 6, 40, 3, 1, 0), 0);
    // A text ending in "~" alone is accepted; it takes the pair "~," to be refused.
    // ZelSetupVariable answers 1 for success, unlike the block field setter, where 0 is success.
    // The quote is not stored: the symbol holds before~.
    ASSERT_EQ(ZelSetupVariable("Title", "'before~"), 1);
    ZelHandleType transfer = Create(394, "Attendant");
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "'4000"), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Prompt to play before transfer", "Later"), 0);
    modeltest::CallerSentence item;
    item.Segment(0, 0, "kept~");
    ZelHandleType sentence = 0;
    ASSERT_TRUE(ZelAddSymbol(sentence, "Welcome", TYPE_VOICE_SENTENCE, 1, 1000, 1, 0, item.First()));
    // The records can be freed here because the sentence keeps its own copy; its comment is still
    // read in every round below.
    item.Free();
    modeltest::MessageSink sink;

    // The fixed seed repeats the same sequence of texts on each run, so a failing round can be
    // reproduced.
    std::mt19937 random(4402);
    for (int round = 0; round < 12; ++round) {
        const std::string text = modeltest::RandomFieldText(random, 12) + "~,";
        SCOPED_TRACE(testing::PrintToString(text));
        // A new driver for each round starts with no records, so the box count below covers one
        // round.
        DialogDriver driver;
        // A round makes ten refused calls: one for the variable, four for block fields, three for
        // new sentences and two for the existing one. Nine boxes are expected, so at least one
        // call refuses without a box.
        for (int i = 0; i < 9; ++i)
            driver.Answer(IDOK);

        EXPECT_EQ(ZelSetupVariable("Title", ("'" + text).c_str()), 0);
        EXPECT_STREQ(static_cast<const char*>(FindSymbol("Title", 6, m_pProgram)->Variable), "before~");

        EXPECT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", ("'" + text).c_str()), -11);
        EXPECT_EQ(ZelSetPowerBlockEntry(transfer, "Prompt to play before transfer", text.c_str()), -11);
        EXPECT_EQ(Entry(transfer, "Extension number for transfer"), "'4000");
        EXPECT_EQ(Entry(transfer, "Prompt to play before transfer"), "Later");
        // Here 0 means refused, while for the setter above 0 means stored and -11 refused.
        EXPECT_EQ(ZelVerifyPowerBlockEntry(transfer, "Extension number for transfer", ("'" + text).c_str(),
                                           nullptr),
                  0);
        EXPECT_EQ(ZelVerifyPowerBlockEntry(transfer, "Prompt to play before transfer", text.c_str(), sink.Handle()),
                  0);

        // The first letter of the part chooses the one place that gets the bad text. The comment
        // is otherwise "fine", so a refusal can only come from the part under test.
        for (const char* part : {"comment", "path", "item"}) {
            SCOPED_TRACE(part);
            modeltest::CallerSentence caller;
            ZelVoiceSegmentRecord* segment = caller.Segment(0, 0, part[0] == 'c' ? text.c_str() : "fine");
            if (part[0] == 'p')
                std::strcpy(segment->Path, text.c_str());
            if (part[0] == 'i')
                caller.Item(text.c_str());
            ZelHandleType h = 0;
            EXPECT_FALSE(ZelAddSymbol(h, "Refused", TYPE_VOICE_SENTENCE, 1, 1001, 1, 0, caller.First()));
            caller.Free();
            // A refused sentence must not stay behind half made under its name.
            EXPECT_EQ(ZelFindSymbol("Refused"), 0u);
        }
        // Neither call may change the sentence: its count stays 1 and its first comment stays
        // kept~.
        EXPECT_EQ(ZelAddVoiceSegment(sentence, 0, 3, text.c_str()), -9);
        EXPECT_EQ(ZelSetVoiceSegmentComment(sentence, 0, text.c_str()), -9);
        EXPECT_EQ(ZelGetVoiceSegmentCount(sentence), 1);
        EXPECT_STREQ(VoiceComponentComment(VoiceComponentAt(FindSymbol("Welcome", TYPE_VOICE_SENTENCE, m_pProgram), 0)),
                     "kept~");

        // Every refusal said why: the model's own boxes give the message
        // alone, the block fields' boxes name the field and the value too.
        ASSERT_EQ(driver.Records().size(), 9u);
        for (const qvtest::BoxRecord& box : driver.Records()) {
            // The caption tells the two kinds of box apart. The 9 added to the length is that of
            // "\n Field: ", so the comparison stops before the field's name and value, which
            // differ from box to box.
            if (box.caption == "Flowsmith")
                EXPECT_EQ(box.text, refused);
            else
                EXPECT_EQ(box.text.compare(0, refused.size() + 9, refused + "\n Field: "), 0) << box.text;
        }
    }
}

}  // namespace
