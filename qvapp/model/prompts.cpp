/*
 * Keeps one counter per prompt database, 0 until reset or set; a database number out of range
 * reads as 0 and is ignored on writing.
 */
#include "model/prompts.h"

#include "model/errors.h"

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

void SetNextPromptNumber(int database, int number)
{
    if (database >= 0 && database < PROMPT_DATABASE_COUNT)
        s_nextPrompt[database] = number;
}
