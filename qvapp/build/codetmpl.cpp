// Statement templates by block type: the flow and arithmetic blocks that
// write statements of the run-time language directly, the generator hooks
// that set or restore error handling, and the calls of imported
// applications. Jumps to blocks go to the blocks' labels.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "build/codeblock.h"
#include "build/codegen.h"
#include "model/app.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"

namespace {

// Gathers what one block needs while its statements are written, so the emitters below take fields
// by index only. Fields are addressed by their row in table, and text goes straight into the
// caller's out. V and G pass the same check along, and GenerateTemplate looks at its refused flag
// once the emitter has returned, so a refusal does not stop the writing halfway.
struct Template {
    PowerBlockData* block;
    Symbol* page;
    const std::vector<VerifyField>& table;
    SourceGeneration& gen;
    TProgram* program;
    std::string& out;
    FieldTextCheck check;

    // The last row is not counted, so T and G never read it as a field. The cast comes before the
    // subtraction: an empty table gives -1 and fails every i < Count() test, where an unsigned
    // size would wrap round.
    int Count() const { return static_cast<int>(table.size()) - 1; }
    std::string V(int i) { return FieldValue(block, table, i, program, &check); }
    // "!VALUE!" is the marker for a field without a value. The field text is built anew on each
    // call.
    bool Set(int i) { return V(i) != "!VALUE!"; }
    // A row past the end has type 0, which no emitter singles out: Assign then takes its default
    // case and Compare its plain operators.
    int T(int i) { return i < Count() ? FieldDataType(block, table[static_cast<size_t>(i)], program) : 0; }
    // The label of the block an exit field leads to.
    std::string G(int i)
    {
        // Past the end the marker stands in for the block name, so the goto still has a target
        // text.
        return i < Count() ? JumpLabel(block, table[static_cast<size_t>(i)], program, &check)
                           : std::string("UserApp$!VALUE!");
    }
    // The pointer is valid only as long as the string. Inside Put(Format(...)) the temporaries of
    // V and G live until the whole statement ends; a pointer stored from S(V(0)) would dangle on
    // the next line.
    const char* S(const std::string& text) { return text.c_str(); }
    void Put(const std::string& text) { out += text; }

    int Compare();
    int Assign();
    int Arithmetic(char op);
    int ChannelParms();
    int EndBlock();
    int SetParameters(const char* routine);
    int ImportedApplication();
    int OnEvent();
    int MultiCompare();
};

// Fields 0 and 1 are compared; exits 2, 3 and 4 are taken for greater, less and equal.
int Template::Compare()
{
    const int t0 = T(0), t1 = T(1);
    // Types 6 and 20 count as text here. Two fields of type 6 still use the plain operators; once
    // one of two text fields is of type 20, SStringNumComp compares them and leaves its result in
    // Done.
    const bool text0 = t0 == 6 || t0 == 20, text1 = t1 == 6 || t1 == 20;
    if (text0 && text1 && (t0 == 20 || t1 == 20)) {
        Put(Format("    SStringNumComp(%s, %s)\n    if(Done = D_GREATER) goto %s\n", S(V(0)), S(V(1)), S(G(2))));
        Put(Format("    if(Done = D_LESS) goto %s\n", S(G(3))));
        // Equal is what remains after the two tests of Done, so this jump needs no condition.
        Put(Format("    goto %s\n\n", S(G(4))));
    } else {
        Put(Format("    if(%s > %s) goto %s\n", S(V(0)), S(V(1)), S(G(2))));
        Put(Format("    if(%s < %s) goto %s\n", S(V(0)), S(V(1)), S(G(3))));
        Put(Format("    if(%s = %s) goto %s\n\n", S(V(0)), S(V(1)), S(G(4))));
    }
    return 0;
}

// Field 0 receives the value of field 1, then the flow leaves by exit 2. Every path writes one
// assignment or call and one goto.
int Template::Assign()
{
    const int t0 = T(0), t1 = T(1);
    const std::string v0 = V(0), v1 = V(1), g2 = G(2);
    bool plain;
    // The target's type picks the statement; the source's type matters only for the pair 19 and
    // 20, which needs a conversion routine.
    switch (t0) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 11:
        case 21:
        case 23:
        case 25:
        case 53:
            plain = true;
            break;
        // The routines take the source first: with target A of type 19 and source B of type 20 the
        // text is UDateStrToNum(B, A).
        case 19:
            plain = t1 != 20;
            if (!plain)
                Put(Format("    UDateStrToNum(%s, %s)\n    goto %s\n\n", S(v1), S(v0), S(g2)));
            break;
        case 20:
            plain = t1 != 19;
            if (!plain)
                Put(Format("    UDateNumToStr(%s, %s)\n    goto %s\n\n", S(v1), S(v0), S(g2)));
            break;
        default:
            plain = false;
            Put(Format("    UVarCopy(%s, %s)\n    goto %s\n\n", S(v1), S(v0), S(g2)));
            break;
    }
    // When plain is false, the switch has already written its own statement and goto.
    if (plain)
        Put(Format("    %s := %s\n    goto %s\n\n", S(v0), S(v1), S(g2)));
    return 0;
}

// Fields 0 and 1 are the operands, field 2 the result and field 3 the exit. The result's type is
// looked at first, then the operands'.
int Template::Arithmetic(char op)
{
    const int t0 = T(0), t1 = T(1), t2 = T(2);
    const std::string v0 = V(0), v1 = V(1), v2 = V(2), g3 = G(3);
    // For results not of type 20, only the difference of two type 20 operands needs a routine. The
    // parentheses keep a compound right operand together: a minus "b - c" becomes a - (b - c).
    if (t2 != 20) {
        if (t0 == 20 && t1 == 20 && op == '-')
            Put(Format("    USubDate2(%s,%s,%s)\n    goto %s\n\n", S(v2), S(v0), S(v1), S(g3)));
        else
            Put(Format("    %s := %s %c (%s)\n    goto %s\n\n", S(v2), S(v0), op, S(v1), S(g3)));
        return 0;
    }
    const char* routine = op == '+' ? "UAddDate" : "USubDate";
    // The date operand goes before the other one whichever field held it, so 5 + D with result R
    // is written as UAddDate(R,D,5).
    if (t0 == 20 && t1 != 20)
        Put(Format("    %s(%s,%s,%s)\n    goto %s\n\n", routine, S(v2), S(v0), S(v1), S(g3)));
    else if (t0 != 20 && t1 == 20)
        Put(Format("    %s(%s,%s,%s)\n    goto %s\n\n", routine, S(v2), S(v1), S(v0), S(g3)));
    else
        Put(Format("    %s := %s %c (%s)\n    goto %s\n\n", S(v2), S(v0), op, S(v1), S(g3)));
    return 0;
}

// Fills the scratch variable __ScrapCP__ from fields 0 to 20, passes it to VChannelParms and
// leaves by exit 21.
int Template::ChannelParms()
{
    // The position of a name is the number of the field it receives, so field 12 goes to NumRings.
    // Reordering the names would put values into the wrong members.
    static const char* const kMembers[21] = {
        "DtmfDetect", "DtmfDelay",  "SilenceDly", "NoAnswerRings", "CallProgDly", "AbTimeout", "LcValid",
        "LcWait",     "CabTimeout", "BusyCycles", "Glitch",        "Spike",       "NumRings",  "Silence",
        "LoopFlag",   "RecordBeep", "DtmfStart",  "DtmfTimeout",   "Sound",       "Gain",      "Rate"};
    // Unset fields get no assignment below, so without the clearing they would keep what an
    // earlier block left in the same variable.
    Put("    UClearVariable(__ScrapCP__)\n");
    for (int i = 0; i < 21 && i < Count(); ++i) {
        const std::string v = V(i);
        if (v != "!VALUE!")
            Put(Format("    __ScrapCP__.%s := %s\n", kMembers[i], S(v)));
    }
    // The template writes its own error jump. It is taken only while HandleErr is nonzero, which
    // types 144 and 246 switch on and off; without a page the label of Main is used.
    Put(Format("\n    VChannelParms(__ScrapCP__)\n    if((Error != 0) & (HandleErr != 0)) goto %sERROR$$\n",
               S(PagePrefix(page != nullptr ? page->Name : "Main"))));
    Put(Format("    goto %s\n\n", S(G(21))));
    return 0;
}

// Ends a page by returning a number for the exit taken: fixed codes on a verify page, otherwise
// 100 plus the exit's position among the exits of the page's table.
int Template::EndBlock()
{
    const char* name = block->Name;
    if (page != nullptr && page->Type == TYPE_VERIFY_PAGE) {
        // Only the part after the first '$' counts: "Check$Success" gives 100, "Check$Failure"
        // 101, any other name 102.
        const char* dollar = std::strchr(name, '$');
        const std::string own = dollar != nullptr ? dollar + 1 : name;
        const int code = own == "Success" ? 100 : own == "Failure" ? 101 : 102;
        Put(Format("    Error := 0\n    return %d\n\n", code));
        return 0;
    }
    // The block's own name within its page is what the page's exits are
    // named after.
    const char* second = GetBlockComment(block);
    // A filled block comment goes before the block's name as the text to look up.
    std::string sought = second != nullptr && second[0] != '\0' ? second : name;
    if (page != nullptr) {
        const std::string pagePrefix = std::string(page->Name) + "$";
        // On page "Menu", "Menu$Yes" becomes "Yes"; a text without the prefix stays as it is.
        if (sought.compare(0, pagePrefix.size(), pagePrefix) == 0)
            sought.erase(0, pagePrefix.size());
    }
    const VerifyField* pageTable = page != nullptr ? GetPageTable(page) : nullptr;
    int k = 0;
    // The table is closed by a row with an empty name. Without a page there is no table, and the
    // block ends in the failure below.
    for (const VerifyField* e = pageTable; e != nullptr && e->Name[0] != '\0'; ++e) {
        // Rows without GotoStrs are not exits and do not advance k. With the rows Prompt (no
        // exit), Yes and No, the block No returns 101.
        if (e->GotoStrs == nullptr)
            continue;
        if (sought == e->Name) {
            Put(Format("    Error := 0\n    return %d\n\n", 100 + k));
            return 0;
        }
        ++k;
    }
    // Nothing written would let the flow run on into the next block.
    return gen.Failed(ZEL_E_FIRST,
                      Format("The End Block %s is named after no exit of its page, so the page cannot return "
                                   "through it. Rename the block after an exit of the page and build again.",
                                   name));
}

// Writes up to eight calls of routine: field n holds the value and field n + 9 the parameter's
// name. Field 8 between the two groups is the exit.
int Template::SetParameters(const char* routine)
{
    for (int n = 0; n < 8; ++n) {
        const std::string name = V(n + 9);
        // The name still carries its quotes here, so the comparison includes them.
        if (!Set(n) || name == "\"NONE_SELECTED\"")
            continue;
        // Drops the first and last character, the quotes: "Speed" in quotes becomes Speed. The
        // size test keeps size() - 2 from wrapping round for shorter texts.
        const std::string inner = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
        Put(Format("    %s(%s, %s)\n", routine, S(inner), S(V(n))));
    }
    Put(Format("    goto %s\n\n", S(G(8))));
    return 0;
}

int Template::ImportedApplication()
{
    const char* second = GetBlockComment(block);
    const char* dot = second != nullptr ? std::strrchr(second, '.') : nullptr;
    // The application is what follows the last dot of the block comment: "Apps.Billing" leads to
    // $$_Billing.AppManager. Without a dot the whole comment is taken.
    const std::string application = dot != nullptr ? dot + 1 : second != nullptr ? second : "";
    Put(Format("    Done := $$_%s.AppManager(CurMailbox,CurMessage,CurAddress,CurBody)\n", S(application)));
    Put(Format("    if(Done = D_OSTRA_CONTINUE) goto %s\n", S(G(1))));
    Put("    if(Done = D_OSTRA_END) goto UserApp$End\n\n");
    return 0;
}

// Writes one TOnEvent call and no goto, and returns HOOK_SKIP_CALL alone, where the other hooks
// also set HOOK_SKIP_EVENT_CHECK.
int Template::OnEvent()
{
    // table[4] and table[3] are indexed directly, so each needs its own test against Count().
    const std::string event = Count() > 4 ? ChoiceText(block, table[4], 0, program) : std::string("!VALUE!");
    const int flag = Count() > 3 ? FieldWordValue(block, table[3]) : 0;
    const std::string v1 = V(1);
    // Any nonzero flag is written as 1, and an unset field 1 as no_value.
    Put("    Error := TOnEvent(SysInfo, " + event + "," + V(0) + "," + (flag != 0 ? "1," : "0,") +
        (v1 != "!VALUE!" ? v1 : std::string("no_value")) + ")\n");
    return HOOK_SKIP_CALL;
}

// Compares field 0 with fields 2 to 16; the exit for field n is field n + 15, so 2 leads to 17 and
// 16 to 31. Pairs lacking either half are left out.
int Template::MultiCompare()
{
    if (Set(0)) {
        for (int n = 2; n <= 16; ++n)
            if (Set(n) && Set(n + 15))
                Put(Format("    if(%s = %s) goto %s\n", S(V(0)), S(V(n)), S(G(n + 15))));
    }
    // Exit 1 is for the case that nothing matched. Unset, no goto is written and control passes to
    // whatever statements follow.
    if (Set(1))
        Put(Format("    goto %s\n\n", S(G(1))));
    return HOOK_SKIP_CALL | HOOK_SKIP_EVENT_CHECK;
}

// These types must each have a case in GenerateTemplate, which would otherwise write nothing for
// them and return 0.
bool IsHookType(int type)
{
    return type == 144 || type == 246 || type == 247 || type == 215 || type == 261;
}

bool IsTemplateType(int type)
{
    switch (type) {
        case 26:
        case 27:
        case 103:
        case 104:
        case 126:
        case 135:
        case 137:
        case 138:
        case 139:
        case 140:
        case 141:
        case 143:
        case 147:
        case 148:
        case 153:
        case 181:
        case 282:
        case 283:
        case 284:
        case 285:
        case 291:
        case 391:
        case 409:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Returns -1 for a type not handled here. In pass 0 the result is 0 for a template, HOOK_ bits for
// a hook, or a failure; isHook is set in all cases.
int GenerateTemplate(PowerBlockData* pBlock, Symbol* pPage, const std::vector<VerifyField>& table, std::string& out,
                     int pass, bool* isHook, SourceGeneration& gen)
{
    const int type = pBlock->FuncType;
    *isHook = IsHookType(type);
    if (!*isHook && !IsTemplateType(type))
        return -1;
    // Text is written in pass 0 only; later passes just learn that the type is handled here.
    if (pass != 0)
        return *isHook ? HOOK_NOTHING : 1;
    Template t{pBlock, pPage, table, gen, gen.Program(), out, {}};
    int result = 0;
    switch (type) {
        case 144:
            t.Put("    HandleErr := 1\n");
            result = HOOK_SKIP_CALL | HOOK_SKIP_EVENT_CHECK;
            break;
        case 246:
            t.Put("    HandleErr := 0\n");
            result = HOOK_SKIP_CALL | HOOK_SKIP_EVENT_CHECK;
            break;
        // Puts back the saved error, event and block name before returning the saved Done value.
        case 247:
            t.Put(
                "    Error := SaveErr\n    LastEvent := SaveEvent\n    __PBNAME__ := __LASTPBNAME__\n"
                "    TSuspendEventPollingOnce()\n    return SaveDone\n\n");
            result = HOOK_SKIP_CALL | HOOK_SKIP_EVENT_CHECK;
            break;
        case 215:
            result = t.OnEvent();
            break;
        case 261:
            result = t.MultiCompare();
            break;
        case 26:
            result = t.Compare();
            break;
        case 27:
            result = t.Assign();
            break;
        case 103:
            t.Put(Format("    gosub  %s\n    goto %s\n\n", t.S(t.G(0)), t.S(t.G(1))));
            break;
        // Without a value a bare return is written.
        case 104: {
            const std::string v = t.V(0);
            t.Put(Format("    return %s\n\n", v != "!VALUE!" ? t.S(v) : ""));
            break;
        }
        case 126:
            t.Put("    exit_program\n\n");
            break;
        case 135:
            result = t.ChannelParms();
            break;
        case 137:
            result = t.Arithmetic('+');
            break;
        case 138:
            result = t.Arithmetic('-');
            break;
        case 139:
            result = t.Arithmetic('*');
            break;
        case 140:
            result = t.Arithmetic('/');
            break;
        // A counter with a limit: with limit 3 the first two passes leave 1 and 2 and take exit 3,
        // the third resets the counter to 0 and takes exit 2.
        case 141:
            t.Put(Format("    %s := %s + 1\n    if(%s < %s) goto %s\n    %s := 0\n    goto %s\n\n", t.S(t.V(0)),
                         t.S(t.V(0)), t.S(t.V(0)), t.S(t.V(1)), t.S(t.G(3)), t.S(t.V(0)), t.S(t.G(2))));
            break;
        // Up to ten labels share exit 10; exit 11 is for an event that equals none of them.
        case 143:
            for (int n = 0; n < 10; ++n)
                if (t.Set(n))
                    t.Put(Format("    if(EventLabel = %s) goto %s\n", t.S(t.V(n)), t.S(t.G(10))));
            t.Put(Format("    goto %s\n\n", t.S(t.G(11))));
            break;
        case 147:
        case 148:
        case 153:
            result = t.SetParameters(GetBlockTypeCodeName(type));
            break;
        case 181:
            result = t.EndBlock();
            break;
        case 282: {
            int32_t how = 0;
            // The choice is read as a raw number from the block's data. The offset test keeps all
            // four bytes inside the data, and memcpy works at any alignment.
            if (t.Count() > 2 && table[2].FieldOffset >= 0 && table[2].FieldOffset + 4 <= BLOCK_DATA_SIZE)
                std::memcpy(&how, pBlock->Data + table[2].FieldOffset, 4);
            const std::string v0 = t.V(0), g1 = t.G(1);
            // 1 clears the variable, 2 toggles it between 0 and 1, and any other number, also the
            // default 0, sets it to 1.
            if (how == 1)
                t.Put(Format("    %s := 0\n    goto %s\n\n", t.S(v0), t.S(g1)));
            else if (how == 2)
                t.Put(Format("    if (%s != 0)  %s := 0\n    else  %s := 1\n    goto %s\n\n", t.S(v0), t.S(v0), t.S(v0),
                             t.S(g1)));
            else
                t.Put(Format("    %s := 1\n    goto %s\n\n", t.S(v0), t.S(g1)));
            break;
        }
        case 283:
            t.Put(Format("    if (%s != 0)  goto %s\n    goto %s\n\n", t.S(t.V(0)), t.S(t.G(1)), t.S(t.G(2))));
            break;
        // A target of type 20 takes all six parts; otherwise a delta is built from fields 3 to 6
        // alone. Both forms leave by exit 7.
        case 284:
            if (t.T(0) == 20)
                t.Put(Format("    UMakeDate(%s,%s,%s,%s,%s,%s,%s)\n    goto %s\n\n", t.S(t.V(0)), t.S(t.V(1)),
                             t.S(t.V(2)), t.S(t.V(3)), t.S(t.V(4)), t.S(t.V(5)), t.S(t.V(6)), t.S(t.G(7))));
            else
                t.Put(Format("    UMakeDateDelta(%s,%s,%s,%s,%s)\n    goto %s\n\n", t.S(t.V(0)), t.S(t.V(3)),
                             t.S(t.V(4)), t.S(t.V(5)), t.S(t.V(6)), t.S(t.G(7))));
            break;
        // The counterpart of 284: the delta form leaves out fields 1, 2 and 4. Both forms leave by
        // exit 8.
        case 285:
            if (t.T(0) == 20)
                t.Put(Format("    USplitDate(%s,%s,%s,%s,%s,%s,%s,%s)\n    goto %s\n\n", t.S(t.V(0)), t.S(t.V(1)),
                             t.S(t.V(2)), t.S(t.V(3)), t.S(t.V(4)), t.S(t.V(5)), t.S(t.V(6)), t.S(t.V(7)),
                             t.S(t.G(8))));
            else
                t.Put(Format("    USplitDateDelta(%s,%s,%s,%s,%s)\n    goto %s\n\n", t.S(t.V(0)), t.S(t.V(3)),
                             t.S(t.V(5)), t.S(t.V(6)), t.S(t.V(7)), t.S(t.G(8))));
            break;
        case 291: {
            const int word = t.Count() > 2 ? FieldWordValue(pBlock, table[2]) : 0;
            t.Put(Format("\tXContinueDocument( %d, %s)\n    goto %s\n\n", word, t.S(t.V(0)), t.S(t.G(1))));
            break;
        }
        // The companion variables with the prefix _T_ are copied along with the variables
        // themselves.
        case 391:
            t.Put(Format("    %s := %s\n    _T_%s := _T_%s\n    goto %s\n\n", t.S(t.V(0)), t.S(t.V(1)), t.S(t.V(0)),
                         t.S(t.V(1)), t.S(t.G(2))));
            break;
        case 409:
            result = t.ImportedApplication();
            break;
        default:
            break;
    }
    // A failure goes back at once, so the refusal below is not raised on top of it.
    if (result < 0)
        return result;
    // Tested only now because the field texts are fetched while the statements are being written;
    // out already holds this block's text at this point.
    if (t.check.refused)
        return RefuseFieldText(pBlock, gen);
    return result;
}
