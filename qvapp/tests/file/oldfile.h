// Program files of older releases in the binary layout, built byte by byte
// as the writers of those releases laid them out, for the tests that read
// them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/pbdef.h"

namespace oldfile {

// The switches of a file version, written out again from the layout's own
// description so that the builder does not lean on the reader.
struct Revs {
    int symbol, value, page, voice;
    bool skip;
};

inline Revs RevsOf(double v)
{
    if (v < 2.0)
        return {1, 1, 1, 1, v >= 1.5};
    if (v <= 2.001)
        return {2, 1, 1, 2, true};
    if (v <= 2.01)
        return {2, 2, 2, 2, true};
    if (v <= 2.02)
        return {3, 3, 3, 2, true};
    if (v <= 2.5)
        return {3, 3, 3, 3, true};
    if (v < 3.08)
        return {3, 3, 3, 4, true};
    return {4, 3, 3, 4, true};
}

// One parameter-table entry as the current descriptor lays it out.
struct TableEntry {
    std::string name;
    int ui = 3, repr = 3, scalar = 3;
    bool exit = false;
    int strSize = 0;
    double minValue = 0, maxValue = 0;
    int blank = 0;
};

// Writes a binary model part as the releases of a version wrote it.
class OldFile {
public:
    explicit OldFile(const char* tag) : m_version(std::atof(tag + 4)), m_revs(RevsOf(m_version))
    {
        Text(tag, 8);
        I16(100);
    }

    const std::string& Bytes() const { return m_bytes; }
    const Revs& Switches() const { return m_revs; }
    double Version() const { return m_version; }

    void I16(int v)
    {
        m_bytes.push_back(static_cast<char>(v & 0xFF));
        m_bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void I32(int32_t v)
    {
        I16(v & 0xFFFF);
        I16((v >> 16) & 0xFFFF);
    }
    void Text(const std::string& text, size_t size)
    {
        std::string field(size, '\0');
        std::memcpy(&field[0], text.data(), std::min(text.size(), size));
        m_bytes += field;
    }
    void Raw(const std::string& bytes) { m_bytes += bytes; }

    // A symbol image in the length of the version; the links and the data
    // pointer hold stale addresses, as the old writers left them.
    void Symbol(const std::string& name, int type, int size = 1, int scope = 3, int refCnt = 0)
    {
        std::string image(70, '\0');
        auto put16 = [&](size_t at, int v) {
            image[at] = static_cast<char>(v & 0xFF);
            image[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        for (size_t i = 0; i < 10; ++i)
            image[i] = static_cast<char>(0xA0 + i);
        std::memcpy(&image[10], name.data(), std::min<size_t>(name.size(), 32));
        put16(42, size);
        put16(44, type);
        put16(46, 0);
        put16(48, 0);
        put16(50, 1);
        put16(52, refCnt);
        put16(58, 0);
        put16(60, 0x1234);
        put16(62, 0x5678);
        put16(64, scope);
        put16(66, 1);
        put16(68, 0);
        static const size_t sizes[] = {0, 64, 66, 68, 70};
        m_bytes += image.substr(0, sizes[m_revs.symbol]);
    }
    void EndSymbols() { Symbol("", 0); }

    void Data(const std::string& bytes)
    {
        I16(static_cast<int>(bytes.size()));
        Raw(bytes);
    }

    // A page's table in the entry size of the version, ended by an empty entry.
    void PageTable(const std::vector<TableEntry>& entries)
    {
        std::string table;
        for (size_t i = 0; i <= entries.size(); ++i) {
            std::string e(102, '\0');
            if (i < entries.size()) {
                const TableEntry& t = entries[i];
                std::memcpy(&e[0], t.name.data(), t.name.size());
                e[32] = static_cast<char>(t.ui);
                e[33] = static_cast<char>(t.repr);
                e[34] = static_cast<char>(t.scalar);
                e[36] = '\x11';  // a form control's address
                e[42] = '\x77';  // an offset the reader sets anew
                e[44] = '\x08';
                e[60] = static_cast<char>(t.strSize);
                std::memcpy(&e[62], &t.minValue, 8);
                std::memcpy(&e[70], &t.maxValue, 8);
                e[80] = static_cast<char>(t.blank);
                if (t.exit)
                    e[83] = '\x44';
                e[88] = '\x55';  // a change table's address
                e[94] = '\x66';  // a default's address
                e[98] = '\x67';
            }
            if (m_revs.page >= 3) {
                table += e;
            } else {
                // Without the two words at 56: the rest four bytes earlier.
                std::string old = e.substr(0, 56) + e.substr(60, 38);
                if (m_revs.page == 2)
                    old += e.substr(98, 4);
                table += old;
            }
        }
        Data(table);
    }

    void Component(int type, int pathVar, const std::string& path, const std::string& comment, int media = 0)
    {
        I16(type);
        I16(pathVar);
        if (m_revs.voice >= 4)
            I16(media);
        Text(path, m_revs.voice >= 3 ? 128 : 48);
        if (m_revs.voice >= 2) {
            if (comment.empty()) {
                I16(0);
            } else {
                I16(static_cast<int>(comment.size() + 1));
                Text(comment, comment.size() + 1);
            }
        }
    }
    // An item; a variable's name for a variable offset or length.
    void TextItem(const std::string& text, int32_t offset, const std::string& lengthVariable)
    {
        I16(0);
        Text(text, m_revs.voice >= 3 ? 128 : 48);
        NumberOrName(offset, "");
        NumberOrName(0, lengthVariable);
    }
    void VariableItem(const std::string& reference, int32_t offset, int32_t length)
    {
        I16(1);
        if (m_revs.voice >= 3)
            Reference(reference);
        else
            Text(reference, 48);
        NumberOrName(offset, "");
        NumberOrName(length, "");
    }
    void EndItems() { I16(-555); }
    void EndSentence()
    {
        I16(-555);
        I16(0);
    }

    // Field values: a reference, a constant, or nothing.
    void Reference(const std::string& text)
    {
        I16(1);
        SlotImage(0);
        if (m_revs.value == 1) {
            Text(text, 32);
        } else {
            I16(static_cast<int>(text.size() + 1));
            Text(text, text.size() + 1);
        }
    }
    void Constant(int type, const std::string& bytes)
    {
        I16(2);
        SlotImage(type);
        Data(bytes);
    }
    void NoValue() { Constant(0, ""); }
    // A block's data as the layout lays it out, every byte zero and every slot empty.
    void EmptyData(const LayoutRun* layout)
    {
        for (const LayoutRun* run = layout; run != nullptr && run->Kind != RUN_END; ++run) {
            if (run->Kind == RUN_BYTES)
                Raw(std::string(static_cast<size_t>(run->Length), '\0'));
            else if (run->Kind == RUN_SLOTS)
                for (int k = 0; k < run->Length; ++k)
                    NoValue();
        }
    }

    // The header of a block and, for its kinds, its second name.
    void Block(const std::string& name, int type, int x, int y, const std::string& secondName = "")
    {
        std::string h(134, '\0');
        std::memcpy(&h[0], name.data(), name.size());
        auto put16 = [&](size_t at, int v) {
            h[at] = static_cast<char>(v & 0xFF);
            h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        put16(32, type);
        put16(34, 1);
        put16(36, x);
        put16(38, y);
        put16(48, 0x4321);  // stale pointers
        put16(52, 0x8765);
        put16(58, 1);
        Raw(h);
        if (type == -100 || type == 181 || type == -101)
            Text(secondName, m_version >= 3.0 ? 86 : 30);
    }
    void SkipCount(const std::string& junk)
    {
        if (!m_revs.skip)
            return;
        I16(static_cast<int>(junk.size()));
        Raw(junk);
    }
    void EndBlocks() { Raw(std::string(134, '\0')); }

private:
    void SlotImage(int constType)
    {
        I32(0x0BADF00D);  // the symbol's address then
        I16(0);
        I32(0x0BADF00D);
        I16(constType);
        if (m_revs.value >= 3) {
            I32(0x0BADF00D);
            I16(0);
        }
    }
    void NumberOrName(int32_t number, const std::string& name)
    {
        if (name.empty()) {
            I16(0);
            I32(number);
        } else {
            I16(1);
            Text(name, 32);
        }
    }

    double m_version;
    Revs m_revs;
    std::string m_bytes;
};

inline const std::string kRaw24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
inline const std::string kRaw12 = "abcdefghijkl";

inline std::string Int32Bytes(int32_t v)
{
    std::string b(4, '\0');
    std::memcpy(&b[0], &v, 4);
    return b;
}

// A program of each kind of content the binary layout has: variables with
// values, a page with its table, a sentence whose component has two items,
// a custom PowerBlock call with its exit, a value and a skip count, and an End Block
// with its second name.
inline std::string BuildProgram(const char* tag, const std::string& endName)
{
    OldFile f(tag);
    f.Symbol("Count", 3);
    f.Data(Int32Bytes(42));
    f.Symbol("Greeting", 6, 20);
    f.Data(std::string("Hello") + std::string(15, '\0'));
    f.Symbol("Sub", 41, 1, 0);
    f.Data(std::string("\x10\x20\x30\x40\x00\x00", 6));
    TableEntry amount;
    amount.name = "Amount";
    amount.strSize = 12;
    amount.minValue = 1.5;
    amount.maxValue = 99.25;
    amount.blank = 1;
    TableEntry back;
    back.name = "Back";
    back.exit = true;
    back.repr = 2;
    f.PageTable({amount, back});
    f.Symbol("Bill", 34);
    f.Data("");
    f.Symbol("Sub$Bye", 34);
    f.Data("");
    f.Symbol("Welcome", 35, 1, 0);
    f.Component(0, 0, "C:\\VOICE\\", "Say hello");
    f.TextItem("100", 0, "Count");
    f.VariableItem("Count", 5, 7);
    f.EndItems();
    f.EndSentence();
    f.EndSymbols();

    f.Block("Bill", -100, 10, 20, "Billing");
    f.Raw(kRaw24);
    f.Reference("Sub$Bye");
    f.Constant(3, Int32Bytes(7));
    for (int i = 2; i < 25; ++i)
        f.NoValue();
    f.Raw(kRaw12);
    f.SkipCount("xyz");
    f.Block("Sub$Bye", 181, 30, 40, endName);
    f.SkipCount("");
    f.EndBlocks();
    return f.Bytes();
}

// A SuperBlock page as the releases kept it: its stored table holds the
// parameter Amount and the exit Done, whose End Block stands on the page; a
// call of the page on Main fills Amount with Count and goes through Done to
// Hang, a custom PowerBlock call. The parameter's own variable is of page
// scope where the version's symbol images carry a scope. With `again`, a
// second End Block Sub$Again stands for the same exit.
inline std::string BuildSuperBlockProgram(const char* tag, bool again = false)
{
    OldFile f(tag);
    f.Symbol("Count", 3, 1, 3, 1);
    f.Data(Int32Bytes(42));
    f.Symbol("Sub", 41, 1, 0, 1);
    f.Data(std::string("\x10\x20\x30\x40\x00\x00", 6));
    TableEntry amount;
    amount.name = "Amount";
    TableEntry done;
    done.name = "Done";
    done.exit = true;
    done.repr = 2;
    f.PageTable({amount, done});
    f.Symbol("Sub$Amount", 3, 1, 2);
    f.Data(Int32Bytes(0));
    f.Symbol("CallSub", 34);
    f.Data("");
    f.Symbol("Hang", 34, 1, 3, 1);
    f.Data("");
    f.Symbol("Sub$Done", 34);
    f.Data("");
    if (again) {
        f.Symbol("Sub$Again", 34);
        f.Data("");
    }
    f.EndSymbols();

    f.Block("CallSub", -101, 10, 20, "Sub");
    f.Raw(std::string(80, '\0'));
    f.Reference("Count");
    f.Reference("Hang");
    for (int i = 2; i < 40; ++i)
        f.NoValue();
    f.Raw(std::string(40, '\0'));
    f.SkipCount("");
    f.Block("Hang", -100, 30, 40, "Billing");
    f.Raw(kRaw24);
    for (int i = 0; i < 25; ++i)
        f.NoValue();
    f.Raw(kRaw12);
    f.SkipCount("");
    f.Block("Sub$Done", 181, 50, 60, "Done");
    f.SkipCount("");
    if (again) {
        f.Block("Sub$Again", 181, 70, 80, "Done");
        f.SkipCount("");
    }
    f.EndBlocks();
    return f.Bytes();
}

}  // namespace oldfile
