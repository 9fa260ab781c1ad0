// The next prompt numbers of the eleven prompt databases: new prompt indexes
// of a database start after its number.
#pragma once

#include <iosfwd>

enum { PROMPT_DATABASE_COUNT = 11, FIRST_PROMPT_NUMBER = 999 };

// Every database starts again at 999, so that new prompt indexes begin at 1000.
void ResetPromptNumbers();
int GetNextPromptNumber(int database);
// The sentence editor raises a database's number past a prompt it stored.
void SetNextPromptNumber(int database, int number);

class TProgram;

// Brings the voice sentences of a program read from a file older than 2.0 to
// the prompt databases: 0, or a model code after the failure was shown (or
// logged, with a log stream); see vsentcomp.h.
int ConvertVoiceSentences(TProgram* pProgram, std::ostream* pLog);
