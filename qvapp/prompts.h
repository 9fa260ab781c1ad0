// The next prompt numbers of the eleven prompt databases: new prompt indexes
// of a database start after its number.
#pragma once

enum { PROMPT_DATABASE_COUNT = 11, FIRST_PROMPT_NUMBER = 999 };

// Every database starts again at 999, so that new prompt indexes begin at 1000.
void ResetPromptNumbers();
int GetNextPromptNumber(int database);
