/*
 * Checks how the value types convert between each other, from text and from raw memory cells, and
 * which operations they refuse. The conversion tests are tables of small functions: each builds
 * its own values, converts once and returns the result, so no row depends on another. The same
 * input can give different results by different routes, so each row names the route it takes. The
 * death tests cover calls a type does not support, which stop the program instead of returning a
 * default.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qvafx.h"
#include "sdtestid.h"
#include "values/qvvalue.h"

namespace {

// The route decides the result. A bool made from a text value or a cell is 0 for "No" or an empty
// text, yet AssignText also takes "0" as 0. For int16, text and BOOL cells keep the low 16 bits,
// so 70000 becomes 70000 - 65536 = 4464, while CHAR and STRING cells and other number values clamp
// to -32768 and 32767. Times and dates that cannot be read hold impossible parts: hour 25, minute
// 60, day 0.
TEST(QvValueTest, NumbersConvertAsTheTablesSay)
{
    const struct {
        const char* name;
        // Returns a copy, because the value it is read from ends with the function. The int16 rows
        // cast to long so that all rows share one type.
        std::function<long()> get;
        // The lowest value is written as -2147483647L - 1 because 2147483648 does not fit a 32-bit
        // long.
        long expected;
    } cases[] = {
        {"bool from text 0 by AssignFrom", [] { QvText t; t.AssignText("0"); QvBool b; b.AssignFrom(t); return b.Int32Ref(); }, 1},
        {"bool from text 0 by AssignText", [] { QvBool b; b.AssignText("0"); return b.Int32Ref(); }, 0},
        {"bool from text No by AssignFrom", [] { QvText t; t.AssignText("No"); QvBool b; b.AssignFrom(t); return b.Int32Ref(); }, 0},
        {"bool from text no", [] { QvBool b; b.AssignText("no"); return b.Int32Ref(); }, 1},
        {"bool from STRING cell No", [] { CString s("No"); return QvBool(&s, QVMEMREP_STRING).Int32Ref(); }, 1},
        {"bool from empty STRING cell", [] { CString s; return QvBool(&s, QVMEMREP_STRING).Int32Ref(); }, 0},
        {"bool keeps 5", [] { QvBool b; b.AssignInt32(5); return b.Int32Ref(); }, 5},
        {"bool from INT16 cell -1", [] { short n = -1; return QvBool(&n, QVMEMREP_INT16).Int32Ref(); }, -1},
        {"int16 from text 70000", [] { QvInt16 v; v.AssignText("70000"); return long(v.Int16Ref()); }, 4464},
        {"int16 from TEXT value 70000", [] { QvText t; t.AssignText("70000"); QvInt16 v; v.AssignFrom(t); return long(v.Int16Ref()); }, 4464},
        {"int16 from text 12abc", [] { QvInt16 v; v.AssignText("12abc"); return long(v.Int16Ref()); }, 12},
        {"int16 from empty text", [] { QvInt16 v; v.AssignText(""); return long(v.Int16Ref()); }, 0},
        {"int16 from text with spaces and sign", [] { QvInt16 v; v.AssignText(" \t-42x"); return long(v.Int16Ref()); }, -42},
        {"int32 AssignInt16 -5", [] { QvInt32 v; v.AssignInt16(-5); return v.Int32Ref(); }, -5},
        {"int32 from INT16 cell", [] { short n = -7; return QvInt32(&n, QVMEMREP_INT16).Int32Ref(); }, -7},
        {"int32 from CHAR cell", [] { char c[] = "123456"; return QvInt32(c, QVMEMREP_CHAR).Int32Ref(); }, 123456},
        {"int16 from BOOL cell keeps the low bits", [] { long n = 70000; return long(QvInt16(&n, QVMEMREP_BOOL).Int16Ref()); }, 4464},
        // Numbers out of range clamp instead of wrapping.
        {"int16 from CHAR cell 40000", [] { char c[] = "40000"; return long(QvInt16(c, QVMEMREP_CHAR).Int16Ref()); }, 32767},
        {"int16 from STRING cell -40000", [] { CString s("-40000"); return long(QvInt16(&s, QVMEMREP_STRING).Int16Ref()); }, -32768},
        {"int16 AssignInt32 100000", [] { QvInt16 v; v.AssignInt32(100000); return long(v.Int16Ref()); }, 32767},
        {"int16 from INT32 value -100000", [] { QvInt32 n; n.AssignInt32(-100000); QvInt16 v; v.AssignFrom(n); return long(v.Int16Ref()); }, -32768},
        {"int16 from BOOL value 70000", [] { QvBool b; b.AssignInt32(70000); QvInt16 v; v.AssignFrom(b); return long(v.Int16Ref()); }, 32767},
        {"int32 from text beyond 32 bits", [] { QvInt32 v; v.AssignText("99999999999"); return v.Int32Ref(); }, 2147483647L},
        {"int32 from negative text beyond 32 bits", [] { QvInt32 v; v.AssignText("-99999999999"); return v.Int32Ref(); }, -2147483647L - 1},
        {"time from 7.45: hour", [] { QvText t; t.AssignText("7.45"); QvTime v; v.AssignFrom(t); return long(v.GetHour()); }, 7},
        {"time from 7.45: minute", [] { QvText t; t.AssignText("7.45"); QvTime v; v.AssignFrom(t); return long(v.GetMinute()); }, 45},
        {"time from x: hour", [] { QvText t; t.AssignText("x"); QvTime v; v.AssignFrom(t); return long(v.GetHour()); }, 25},
        {"time from x: minute", [] { QvText t; t.AssignText("x"); QvTime v; v.AssignFrom(t); return long(v.GetMinute()); }, 60},
        {"time from 9: minute", [] { QvText t; t.AssignText("9"); QvTime v; v.AssignFrom(t); return long(v.GetMinute()); }, 60},
        {"date from 12: day", [] { QvText t; t.AssignText("12"); QvMonthAndDay v; v.AssignFrom(t); return long(v.GetDay()); }, 0},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure, which otherwise would show only two numbers.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.get(), c.expected);
    }
}

// Any bool other than 0 reads "Yes". Times are written without padding, so 9 5 gives 9:5, and an
// unset time shows its impossible parts as 25:60. A string-id cell holds a number, and the text is
// the string table entry with that number.
TEST(QvValueTest, TextsConvertAsTheTablesSay)
{
    const struct {
        const char* name;
        // Returns the string by value, since the QvText it comes from is gone when the function
        // ends.
        std::function<CString()> get;
        const char* expected;
    } cases[] = {
        {"BOOL value 5", [] { QvBool b; b.AssignInt32(5); QvText t; t.AssignFrom(b); return t.TextRef(); }, "Yes"},
        {"BOOL value 0", [] { QvBool b; QvText t; t.AssignFrom(b); return t.TextRef(); }, "No"},
        {"BOOL cell", [] { long n = 2; return QvText(&n, QVMEMREP_BOOL).TextRef(); }, "Yes"},
        {"INT16 cell", [] { short n = -12; return QvText(&n, QVMEMREP_INT16).TextRef(); }, "-12"},
        {"INT32 cell", [] { long n = 123456; return QvText(&n, QVMEMREP_INT32).TextRef(); }, "123456"},
        {"CHAR cell", [] { char c[] = "abc"; return QvText(c, QVMEMREP_CHAR).TextRef(); }, "abc"},
        {"string-id cell", [] { long n = SDT_NOTESTEXT; return QvText(&n, QVMEMREP_MEMSTRINGTABLEID).TextRef(); }, "Notes"},
        {"TIME 9 5", [] { QvText s; s.AssignText("9 5"); QvTime v; v.AssignFrom(s); QvText t; t.AssignFrom(v); return t.TextRef(); }, "9:5"},
        {"MONTHANDDAY 12 25", [] { QvText s; s.AssignText("12/25"); QvMonthAndDay v; v.AssignFrom(s); QvText t; t.AssignFrom(v); return t.TextRef(); }, "12/25"},
        {"empty TIME", [] { QvTime v; QvText t; t.AssignFrom(v); return t.TextRef(); }, "25:60"},
        {"AssignInt16", [] { QvText t; t.AssignInt16(-5); return t.TextRef(); }, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary string lives until the whole comparison is done, so the pointer taken from
        // it stays valid.
        EXPECT_STREQ(static_cast<const char*>(c.get()), c.expected);
    }
}

// The codes are written as plain numbers so that renumbering a type fails here. The base class
// answers 0, which none of the six derived types uses.
TEST(QvValueTest, TypeCodes)
{
    EXPECT_EQ(QvInt16().GetType(), 1);
    EXPECT_EQ(QvInt32().GetType(), 2);
    EXPECT_EQ(QvText().GetType(), 3);
    EXPECT_EQ(QvBool().GetType(), 4);
    EXPECT_EQ(QvMonthAndDay().GetType(), 5);
    EXPECT_EQ(QvTime().GetType(), 6);
    EXPECT_EQ(QvValue().GetType(), 0);
    EXPECT_EQ(QvTime().QueryFlag(), 0);
}

TEST(QvValueDeathTest, UnsupportedOperationsStop)
{
    // The base class has a type code but no flag: GetType gives 0, whereas QueryFlag stops.
    EXPECT_DEATH(QvValue().QueryFlag(), "\\(0\\)");
    // The Ref accessors do not convert. Asking a value for a kind it does not hold stops, so a
    // conversion has to go through AssignFrom.
    EXPECT_DEATH(QvInt16().TextRef(), "\\(0\\)");
    EXPECT_DEATH(QvText().Int32Ref(), "\\(0\\)");
    // A time takes its text from a QvText through AssignFrom, as the number table does, and not
    // through AssignText.
    EXPECT_DEATH(QvTime().AssignText("9:30"), "\\(0\\)");
    EXPECT_DEATH(QvBool().TimeRef(), "\\(0\\)");
    short n = 1;
    // The cell itself is a valid short; it is the representation code that a text refuses.
    EXPECT_DEATH(QvText(&n, QVMEMREP_OBARRAY), "\\(0\\)");
    QvTime t;
    // Not every pair of types converts: a time cannot become a number.
    EXPECT_DEATH(QvInt16().AssignFrom(t), "\\(0\\)");
}

}  // namespace
