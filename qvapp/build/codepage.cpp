// The page functions of the generated source: one body per page with its
// event registrations, its entry jump and fixed exits, its blocks and the
// event dispatcher expanded from the template below; and the label lines
// that head each block's statements.
#include <qvbuf/qvbuf.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "build/codeblock.h"
#include "build/codegen.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"

// The dispatcher that ends every page function, character for character:
// "&<PAGE>" is the page prefix; the IS_PAGE, IS_MAIN and TRACE sections stay
// or go by EventTemplateKey's answers.
const char EVENT_TEMPLATE[] =
    "&<PAGE>EVENT$$:\n"
    "    __LASTPBNAME__ := __PBNAME__\n"
    "    __PBNAME__ := \"&<PAGE>EVENT$$\"\n"
    "+<&<TRACE>    if (__TRACE__ = 1)\n"
    "        OTrace(__PBNAME__)\n"
    ">+    if (Error != 0) {\n"
    "        SaveErr := Error\n"
    "        SaveEvent := 0\n"
    "        TGetEventHandler(EVENT_ERROR, TempAddr)\n"
    "        if (__NOADDR__ = TempAddr)\n"
    "            goto &<PAGE>ERROR$$\n"
    "        else\n"
    "            goto TempAddr\n"
    "    }\n"
    "    else if (LastEvent != 0) {\n"
    "        SaveErr := 0\n"
    "        SaveEvent := LastEvent\n"
    "        TGetEventHandler(LastEvent, TempAddr)\n"
    "        if (__NOADDR__ = TempAddr) {\n"
    "            TGetEventHandler(EVENT_DEFAULT, TempAddr)\n"
    "            if (__NOADDR__ = TempAddr) {\n"
    "+<&<IS_PAGE>                if (LastEvent != EVENT_HUNGUP) \n"
    "                    return 0 \n"
    ">+                TGetEventHandler(EVENT_HUNGUP,TempAddr)\n"
    "                if (__NOADDR__ = TempAddr)\n"
    "                    goto &<PAGE>HUNGUP$$\n"
    "            }\n"
    "        }\n"
    "        LastEvent := 0\n"
    "        goto TempAddr\n"
    "    }\n"
    "    else {\n"
    "        SaveErr := 0\n"
    "        LastEvent := _Events[Done]\n"
    "        SaveEvent := LastEvent\n"
    "        if (LastEvent = EVENT_BAD) {\n"
    "            Error := Done + 30000\n"
    "            SaveErr := Error\n"
    "            SaveEvent := 0\n"
    "            TGetEventHandler(EVENT_ERROR, TempAddr)\n"
    "            if (__NOADDR__ = TempAddr)\n"
    "                goto &<PAGE>ERROR$$\n"
    "            else\n"
    "                goto TempAddr\n"
    "        }\n"
    "        TGetEventHandler(LastEvent,TempAddr)\n"
    "        if (__NOADDR__ = TempAddr) {\n"
    "            TGetEventHandler(EVENT_HUNGUP,TempAddr)\n"
    "            if (__NOADDR__ = TempAddr)\n"
    "                goto &<PAGE>HUNGUP$$\n"
    "        }\n"
    "        LastEvent := 0\n"
    "        goto TempAddr\n"
    "    }\n"
    "\n"
    "+<&<IS_MAIN>&<PAGE>HUNGUP$$:\n"
    "    TOnHook()\n"
    "    PChainByID(0,0)\n"
    "\n"
    "&<PAGE>ERROR$$:\n"
    "    OTrace(\"App Error Handler undefined, TARN default error handler will chain to idleapp.\")\n"
    "    OErrorLogAdd(15005,1,1, \"\", 56008, 0,0,0,\"Event Handler\",\"\")\n"
    "    PChainByID(0,0)\n"
    ">++<&<IS_PAGE>&<PAGE>HUNGUP$$:\n"
    "    return Done\n"
    "\n"
    "&<PAGE>ERROR$$:\n"
    "    __PBNAME__ := __LASTPBNAME__\n"
    "    if (LastEvent != 0) {\n"
    "\t\tError := SaveEvent\n"
    "    }\n"
    "    else {\n"
    "\t\tError := SaveErr\n"
    "    }\n"
    "    return 0\n"
    ">+\n";

namespace {

// The match is exact and case-sensitive. It decides how a page's blocks are looked up, which label
// prefix the page gets and whether its function calls InitVoiceDBAddrs.
bool IsMain(const char* pageName) { return std::strcmp(pageName, "Main") == 0; }

// The block named key on Main, or "<page>$<key>" elsewhere; deleted ones are
// not found.
Symbol* FindPageBlock(const Symbol* pPage, const char* key, TProgram* pProgram)
{
    // For the key "ERROR", Main looks up "ERROR" while a page called Menu looks up "Menu$ERROR".
    // CollectPageBlocks relies on the same naming when it sorts blocks by page, so the two must
    // change together.
    const std::string name = IsMain(pPage->Name) ? std::string(key) : std::string(pPage->Name) + "$" + key;
    return FindSymbol(name.c_str(), TYPE_POWERBLOCK, pProgram);
}

// Each handler is optional: a page without the block gets no line for that event. Write results
// are not checked here because the writer remembers a failure, which WriteUserAppFunction tests
// later.
void WriteEventRegistrations(Symbol* pPage, SourceWriter& out, TProgram* pProgram)
{
    bool any = false;
    if (Symbol* s = FindPageBlock(pPage, "ERROR", pProgram)) {
        out.Printf("    Error := TOnEvent(SysInfo, EVENT_ERROR, 0, 0, %s)\n", s->Name);
        any = true;
    }
    if (Symbol* s = FindPageBlock(pPage, "HUNGUP", pProgram)) {
        out.Printf("    Error := TOnEvent(SysInfo, EVENT_HUNGUP, 0, 0, %s)\n", s->Name);
        any = true;
    }
    // One TONE block serves three events, so it is registered once each for tone, pattern and
    // PCPM.
    if (Symbol* s = FindPageBlock(pPage, "TONE", pProgram)) {
        out.Printf("    Error := TOnEvent(SysInfo, EVENT_TONE, 0, 0, %s)\n", s->Name);
        out.Printf("    Error := TOnEvent(SysInfo, EVENT_PATTERN, 0, 0, %s)\n", s->Name);
        out.Printf("    Error := TOnEvent(SysInfo, EVENT_PCPM, 0, 0, %s)\n", s->Name);
        any = true;
    }
    if (Symbol* s = FindPageBlock(pPage, "STOPPED", pProgram)) {
        out.Printf("    _EventHandler[EVENT_STOPPED] := %s\n", s->Name);
        any = true;
    }
    if (Symbol* s = FindPageBlock(pPage, "SILENCE", pProgram)) {
        out.Printf("    _EventHandler[EVENT_SILENCE] := %s\n", s->Name);
        any = true;
    }
    if (any)
        out.Put("\n");
}

// The label the Begin block's first field leads to: the label of the block
// it names (a name kept for a block not made yet included), a constant in
// double quotes, else the mark the compiler refuses. False when the text
// holds a double quote or a line break, which the source cannot hold.
bool FirstFieldText(PowerBlockData* pBlock, const VerifyField* pTable, TProgram* pProgram, std::string& text)
{
    // The refused mark is set first, so a field without a slot returns true with it and the
    // generation carries on.
    text = "UserApp$!VALUE!";
    SymbolRef* pSlot = FieldSlot(pBlock, pTable[0]);
    if (pSlot == nullptr)
        return true;
    // A constant needs a pointer, a type and a value that can be reached; if one is missing, the
    // field is treated as a block name further down.
    if (pSlot->ConstPtr != 0 && pSlot->ConstType != 0 && SlotConstant(pSlot) != nullptr) {
        std::string constant;
        if (pSlot->ConstType == TYPE_STRING) {
            constant = static_cast<const char*>(SlotConstant(pSlot));
        } else {
            char buffer[REF_TEXT_LIMIT + 1] = "";
            // A leading apostrophe in the formatted text is dropped, so '12 becomes 12. A negative
            // result leaves the constant empty.
            if (FormatConstant(buffer, sizeof buffer, SlotConstant(pSlot), pSlot->ConstType) >= 0)
                constant = buffer[0] == '\'' ? buffer + 1 : buffer;
        }
        // The constant is about to stand between double quotes on a single goto line, so a quote
        // would end it early and a line break would split the statement.
        if (constant.find_first_of("\"\r\n") != std::string::npos)
            return false;
        text = "UserApp$\"" + constant + "\"";
        return true;
    }
    // The kept name gets the same test as a constant, before JumpLabel builds the label from the
    // slot.
    const char* kept = SlotKeptText(pSlot);
    if (kept != nullptr && std::strpbrk(kept, "\"\r\n") != nullptr)
        return false;
    text = JumpLabel(pBlock, pTable[0], pProgram);
    return true;
}

// Writes the page's entry jump and its two fixed exits. The Begin block's first field supplies the
// jump target, so the target is worked out before any label is put out and a refused field leaves
// no half-written entry.
int WritePageEntries(Symbol* pPage, SourceWriter& out, SourceGeneration& gen)
{
    TProgram* pProgram = gen.Program();
    Symbol* pBeginSymbol = FindPageBlock(pPage, "Begin", pProgram);
    PowerBlockData* pBegin = BlockOfSymbol(pBeginSymbol);
    const VerifyField* pTable = pBegin != nullptr ? GetBlockVerifyTable(pBegin->FuncType, pBegin, pProgram) : nullptr;
    // Without a Begin block, or when its verify table is missing or starts with an unnamed field,
    // there is no target to jump to. The entry and both exits are left out, and this counts as
    // success.
    if (pTable == nullptr || pTable[0].Name[0] == '\0')
        return 0;
    std::string target;
    if (!FirstFieldText(pBegin, pTable, pProgram, target))
        return gen.Failed(ZEL_E_FIRST, std::string("The first field of ") + pBeginSymbol->Name +
                                           " holds a double quote or a line break, which the generated "
                                           "program cannot hold. Change the field and build again.");
    // The symbol's full name follows the prefix: Main gets the label UserApp$Begin, a page called
    // Menu gets UserApp$Menu$Begin.
    out.Printf("UserApp$%s:\n", pBeginSymbol->Name);
    out.Printf("    goto %s\n\n", target.c_str());
    // The goto above leaves unconditionally, so control reaches Continue and End by a jump to
    // their labels. Both clear Error; the return value tells them apart, 100 for Continue and 101
    // for End.
    out.Put("UserApp$Continue:\n");
    out.Put("    __PBNAME__ := \"UserApp$Continue\"\n");
    out.Put("    Error := 0\n");
    out.Put("    return 100\n\n");
    out.Put("UserApp$End:\n");
    out.Put("    __PBNAME__ := \"UserApp$End\"\n");
    out.Put("    Error := 0\n");
    out.Put("    return 101\n\n");
    return 0;
}

// The live blocks of every page in name order, gathered in one pass over
// the block tree: a block off Main is named "<page>$<name>".
void CollectPageBlocks(Symbol* p, PageBlocks& blocks)
{
    if (p == nullptr)
        return;
    // Left subtree, node, right subtree: this order is what puts each page's vector in name order.
    // Blocks are appended, so the map must start empty or they would be listed twice.
    CollectPageBlocks(p->left, blocks);
    // Symbols without block data are dropped here, which lets WritePageBlocks pass BlockOfSymbol's
    // result on without a null test.
    if (!p->Deleted && !p->NotInCode && BlockOfSymbol(p) != nullptr) {
        // The text before the first dollar sign is the page: "Menu$Greet" is filed under "Menu",
        // and plain "Greet" under "Main".
        const char* dollar = std::strchr(p->Name, '$');
        const char* name = p->Name;
        blocks[dollar == nullptr ? std::string("Main") : std::string(name, dollar)].push_back(p);
    }
    CollectPageBlocks(p->right, blocks);
}

int WritePageBlocks(Symbol* pPage, SourceWriter& out, SourceGeneration& gen, const PageBlocks& blocks)
{
    // A page without live blocks has no entry in the map; that is not an error, and its function
    // is still written.
    const auto found = blocks.find(pPage->Name);
    if (found == blocks.end())
        return 0;
    for (Symbol* p : found->second) {
        // The first block that fails ends the page, and its code travels up unchanged through the
        // callers.
        if (int result = WriteBlockCode(BlockOfSymbol(p), pPage, out, gen))
            return result;
    }
    return 0;
}

// Walks the page tree in order, so functions come out in name order, and stops at the first
// failure without visiting the remaining pages.
int WritePageFunctionTree(Symbol* root, SourceWriter& out, int library, SourceGeneration& gen, const PageBlocks& blocks)
{
    if (root == nullptr)
        return 0;
    if (int result = WritePageFunctionTree(root->left, out, library, gen, blocks))
        return result;
    // Deleted pages and those marked NotInCode are left out in every build. An invisible page is
    // left out too, except Main when library is 0. Skipping a page does not skip its subtrees,
    // which are still walked.
    const bool skipped = root->Deleted || root->NotInCode ||
                         (root->Invisible && !(library == 0 && lstrcmpiA(root->Name, "Main") == 0));
    if (!skipped) {
        if (int result = WriteUserAppFunction(root, out, gen, &blocks))
            return result;
    }
    return WritePageFunctionTree(root->right, out, library, gen, blocks);
}

}  // namespace

std::string PagePrefix(const char* pageName)
{
    return IsMain(pageName) ? std::string("UserApp$") : std::string(pageName) + "$";
}

// Answers the template expander. A text key returns its length; a section key returns 0 to keep
// the section or -1 to drop it, and a nonzero flag also gives -1; an unknown key returns -2.
int __cdecl EventTemplateKey(void* argument, const char* key, int flag, char* out, int outSize)
{
    const EventTemplateArgument& page = *static_cast<const EventTemplateArgument*>(argument);
    const char* prefix = page.prefix;
    if (std::strcmp(key, "PAGE") == 0) {
        const int length = static_cast<int>(std::strlen(prefix));
        if (out != nullptr && outSize > 0) {
            // One byte is reserved for the terminator. With "UserApp$" and an outSize of 5, "User"
            // and the zero byte are written, yet 8 is returned, so the result is the full length
            // rather than the number of bytes copied.
            const int n = length < outSize ? length : outSize - 1;
            std::memcpy(out, prefix, static_cast<size_t>(n));
            out[n] = '\0';
        }
        return length;
    }
    if (std::strcmp(key, "IS_PAGE") == 0)
        return prefix[0] == '\0' || flag != 0 ? -1 : 0;
    if (std::strcmp(key, "IS_MAIN") == 0)
        return prefix[0] != '\0' || flag != 0 ? -1 : 0;
    if (std::strcmp(key, "TRACE") == 0)
        return !page.trace || flag != 0 ? -1 : 0;
    if (std::strcmp(key, "TRACE_VALUE") == 0) {
        // The value needs two bytes, the digit and the terminator. With less room nothing is
        // written, but the length 1 is still reported.
        if (out == nullptr || outSize < 2)
            return 1;
        out[0] = page.trace ? '1' : '0';
        out[1] = '\0';
        return 1;
    }
    return -2;
}

int ExpandEventHandler(char* buffer, int size, const char* prefix, SourceGeneration& gen)
{
    // The callback gets this struct as a void pointer and casts it back, so the type here and the
    // cast in EventTemplateKey must agree. It lives on the stack, which suffices for the duration
    // of the call.
    EventTemplateArgument page{prefix, gen.Traces()};
    // Zero is the expander's failure result, the reverse of the convention used by the writers
    // here.
    if (instantiate_template(EVENT_TEMPLATE, buffer, size, EventTemplateKey, &page) == 0)
        return gen.Failed(ZEL_E_INTERNAL1);
    return 0;
}

// Writes one complete function: registrations first, then the entry jump, the blocks and last the
// dispatcher. The registrations must precede the entry's goto, since statements placed after that
// jump would not run on entry.
int WriteUserAppFunction(Symbol* pPage, SourceWriter& out, SourceGeneration& gen, const PageBlocks* pBlocks)
{
    TProgram* pProgram = gen.Program();
    out.Put("UserApp {\n\n");
    out.Put("    __TRACE__ := Qvsle_TracingEnabled()\n");
    WriteEventRegistrations(pPage, out, pProgram);
    if (IsMain(pPage->Name)) {
        out.Put("    Error := InitVoiceDBAddrs()\n");
        out.Put("\n");
    }
    if (int result = WritePageEntries(pPage, out, gen))
        return result;
    // The writes so far went unchecked; testing the remembered failure once here avoids generating
    // the blocks for a file that can no longer be completed.
    if (out.Failed())
        return gen.Failed(ZEL_E_WRITE_FILE);
    // Declared outside the if because pBlocks may point to it until the blocks are written. A
    // caller with several pages should pass its own map, or the whole block tree is walked again
    // for each page.
    PageBlocks own;
    if (pBlocks == nullptr) {
        CollectPageBlocks(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), own);
        pBlocks = &own;
    }
    if (int result = WritePageBlocks(pPage, out, gen, *pBlocks))
        return result;
    std::string buffer(STATEMENT_BUFFER_SIZE, '\0');
    const std::string prefix = PagePrefix(pPage->Name);
    if (int result = ExpandEventHandler(&buffer[0], STATEMENT_BUFFER_SIZE, prefix.c_str(), gen))
        return result;
    // The buffer is zero-filled to its full 16384 bytes. Going through c_str() ends the text at
    // the first zero byte; passing the string itself would write the unused tail into the source.
    out.Put(buffer.c_str());
    out.Put("}\n\n");
    return out.Failed() ? gen.Failed(ZEL_E_WRITE_FILE) : 0;
}

// The blocks are gathered once and shared by the whole walk, so the block tree is not searched
// again for each page.
int WritePageFunctions(Symbol* root, SourceWriter& out, int library, SourceGeneration& gen)
{
    PageBlocks blocks;
    CollectPageBlocks(*gen.Program()->GetTypeRoot(TYPE_POWERBLOCK), blocks);
    return WritePageFunctionTree(root, out, library, gen, blocks);
}
