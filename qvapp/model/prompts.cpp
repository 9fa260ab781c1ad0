#include "prompts.h"

#include "errors.h"

namespace {

int s_nextPrompt[PROMPT_DATABASE_COUNT] = {};

}  // namespace

void ResetPromptNumbers()
{
    for (int& n : s_nextPrompt)
        n = FIRST_PROMPT_NUMBER;
}

int GetNextPromptNumber(int database)
{
    return database >= 0 && database < PROMPT_DATABASE_COUNT ? s_nextPrompt[database] : 0;
}

int ConvertVoiceSentences(TProgram*, std::ostream* pLog)
{
    ReportNotAvailable("Converting the voice sentences of a file older than 2.0", pLog);
    return ZEL_E_INTERNAL1;
}

void ScanPromptNumbers(TProgram*) {}
