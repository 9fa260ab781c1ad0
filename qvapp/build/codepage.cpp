// The page functions of the generated source: one body per page with its
// event registrations, its entry jump and fixed exits, its blocks and the
// event dispatcher expanded from the template below; and the label lines
// that head each block's statements.
#include <qvbuf/qvbuf.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "app.h"
#include "codegen.h"
#include "cvtype.h"
#include "define.h"
#include "errors.h"
#include "page.h"
#include "pbdata.h"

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

enum {
    BEGIN_BLOCK_TYPE = 142,
    END_ERROR_BLOCK_TYPE = 144,
    END_BLOCK_TYPE = 396,
    CONTINUE_BLOCK_TYPE = 401,
};

bool IsMain(const char* pageName) { return std::strcmp(pageName, "Main") == 0; }

// The block named key on Main, or "<page>$<key>" elsewhere; deleted ones are
// not found.
Symbol* FindPageBlock(const Symbol* pPage, const char* key, TProgram* pProgram)
{
    const std::string name = IsMain(pPage->Name) ? std::string(key) : std::string(pPage->Name) + "$" + key;
    return FindSymbol(name.c_str(), TYPE_POWERBLOCK, pProgram);
}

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

// The text of the Begin block's first field: its constant in double quotes,
// else the name it refers to, else the mark the compiler refuses. False when
// the constant holds a double quote or a line break, which the source cannot
// hold.
bool FirstFieldText(PowerBlockData* pBlock, const VerifyField* pTable, TProgram* pProgram, std::string& text)
{
    text = "!VALUE!";
    SymbolRef* pSlot = FieldSlot(pBlock, pTable[0]);
    if (pSlot == nullptr)
        return true;
    if (pSlot->ConstPtr != 0 && SlotConstant(pSlot) != nullptr) {
        std::string constant;
        if (pSlot->ConstType == 0 || pSlot->ConstType == TYPE_STRING) {
            constant = static_cast<const char*>(SlotConstant(pSlot));
        } else {
            char buffer[REF_TEXT_LIMIT + 1] = "";
            if (FormatConstant(buffer, sizeof buffer, SlotConstant(pSlot), pSlot->ConstType) >= 0)
                constant = buffer[0] == '\'' ? buffer + 1 : buffer;
        }
        if (constant.find_first_of("\"\r\n") != std::string::npos)
            return false;
        text = "\"" + constant + "\"";
        return true;
    }
    if (pSlot->SymbolPtr != 0) {
        char buffer[REF_TEXT_LIMIT + 1] = "";
        FormatSymbolRef(buffer, sizeof buffer, pSlot, pProgram);
        if (buffer[0] != '\0')
            text = buffer;
    }
    return true;
}

int WritePageEntries(Symbol* pPage, SourceWriter& out, TProgram* pProgram)
{
    Symbol* pBeginSymbol = FindPageBlock(pPage, "Begin", pProgram);
    PowerBlockData* pBegin = BlockOfSymbol(pBeginSymbol);
    const VerifyField* pTable = pBegin != nullptr ? GetBlockVerifyTable(pBegin->FuncType, pBegin, pProgram) : nullptr;
    if (pTable == nullptr || pTable[0].Name[0] == '\0')
        return 0;
    std::string target;
    if (!FirstFieldText(pBegin, pTable, pProgram, target))
        return GenerationFailed(ZEL_E_FIRST, std::string("The first field of ") + pBeginSymbol->Name +
                                                 " holds a double quote or a line break, which the generated "
                                                 "program cannot hold. Change the field and build again.");
    out.Printf("UserApp$%s:\n", pBeginSymbol->Name);
    out.Printf("    goto UserApp$%s\n\n", target.c_str());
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

// Whether a block belongs to the page: on Main a name without "$", elsewhere
// the page's name and "$" in front.
bool BlockOnPage(const char* blockName, const char* pageName)
{
    if (IsMain(pageName))
        return std::strchr(blockName, '$') == nullptr;
    const size_t n = std::strlen(pageName);
    return std::strncmp(blockName, pageName, n) == 0 && blockName[n] == '$';
}

int WritePageBlocks(Symbol* p, Symbol* pPage, SourceWriter& out, TProgram* pProgram)
{
    if (p == nullptr)
        return 0;
    if (int result = WritePageBlocks(p->left, pPage, out, pProgram))
        return result;
    PowerBlockData* pBlock = BlockOfSymbol(p);
    if (!p->Deleted && !p->NotInCode && pBlock != nullptr && BlockOnPage(p->Name, pPage->Name)) {
        if (int result = WriteBlockCode(pBlock, pPage, out, pProgram))
            return result;
    }
    return WritePageBlocks(p->right, pPage, out, pProgram);
}

}  // namespace

std::string PagePrefix(const char* pageName)
{
    return IsMain(pageName) ? std::string("UserApp$") : std::string(pageName) + "$";
}

int __cdecl EventTemplateKey(void* argument, const char* key, int flag, char* out, int outSize)
{
    const char* prefix = static_cast<const char*>(argument);
    if (std::strcmp(key, "PAGE") == 0) {
        const int length = static_cast<int>(std::strlen(prefix));
        if (out != nullptr && outSize > 0) {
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
        return (GetBuildFlags() & BUILD_FLAG_TRACE) == 0 || flag != 0 ? -1 : 0;
    if (std::strcmp(key, "TRACE_VALUE") == 0) {
        if (out == nullptr || outSize < 2)
            return 1;
        out[0] = (GetBuildFlags() & BUILD_FLAG_TRACE) != 0 ? '1' : '0';
        out[1] = '\0';
        return 1;
    }
    return -2;
}

int ExpandEventHandler(char* buffer, int size, const char* prefix)
{
    if (instantiate_template(EVENT_TEMPLATE, buffer, size, EventTemplateKey, const_cast<char*>(prefix)) == 0)
        return GenerationFailed(ZEL_E_INTERNAL1);
    return 0;
}

int WriteBlockCode(PowerBlockData* pBlock, Symbol* pPage, SourceWriter& out, TProgram* pProgram)
{
    (void)pPage;
    (void)pProgram;
    const int type = pBlock->FuncType;
    if (type == BEGIN_BLOCK_TYPE || type == END_BLOCK_TYPE || type == CONTINUE_BLOCK_TYPE)
        return 0;
    const int flags = GetBuildFlags();
    out.Printf("UserApp$%s:\n", pBlock->Name);
    if (type == END_ERROR_BLOCK_TYPE && (flags & BUILD_FLAG_BLOCK_NAMES) != 0)
        out.Put("    __LASTPBNAME__ := \"\" \n");
    if ((flags & BUILD_FLAG_BLOCK_NAMES) != 0)
        out.Printf("    __PBNAME__ := \"UserApp$%s\"\n", pBlock->Name);
    if ((flags & BUILD_FLAG_TRACE) != 0)
        out.Put("    if (__TRACE__ = 1) OTrace(__PBNAME__)\n");
    if (out.Failed())
        return GenerationFailed(ZEL_E_WRITE_FILE);
    // The statements of the block types are not generated yet: the build
    // stops here instead of leaving the block out of the program.
    return GenerationFailed(ZEL_E_CANNOT_CONVERT, ModelMessageNaming(ZEL_E_CANNOT_CONVERT, pBlock->Name));
}

int WriteUserAppFunction(Symbol* pPage, SourceWriter& out, TProgram* pProgram)
{
    out.Put("UserApp {\n\n");
    out.Put("    __TRACE__ := Qvsle_TracingEnabled()\n");
    WriteEventRegistrations(pPage, out, pProgram);
    if (IsMain(pPage->Name)) {
        out.Put("    Error := InitVoiceDBAddrs()\n");
        out.Put("\n");
    }
    if (int result = WritePageEntries(pPage, out, pProgram))
        return result;
    if (out.Failed())
        return GenerationFailed(ZEL_E_WRITE_FILE);
    if (int result = WritePageBlocks(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), pPage, out, pProgram))
        return result;
    std::string buffer(STATEMENT_BUFFER_SIZE, '\0');
    const std::string prefix = PagePrefix(pPage->Name);
    if (int result = ExpandEventHandler(&buffer[0], STATEMENT_BUFFER_SIZE, prefix.c_str()))
        return result;
    out.Put(buffer.c_str());
    out.Put("}\n\n");
    return out.Failed() ? GenerationFailed(ZEL_E_WRITE_FILE) : 0;
}

int WritePageFunctions(Symbol* root, SourceWriter& out, int library, TProgram* pProgram)
{
    if (root == nullptr)
        return 0;
    if (int result = WritePageFunctions(root->left, out, library, pProgram))
        return result;
    const bool skipped = root->Deleted || root->NotInCode ||
                         (root->Invisible && !(library == 0 && lstrcmpiA(root->Name, "Main") == 0));
    if (!skipped) {
        if (int result = WriteUserAppFunction(root, out, pProgram))
            return result;
    }
    return WritePageFunctions(root->right, out, library, pProgram);
}
