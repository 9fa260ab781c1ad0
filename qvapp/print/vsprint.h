// The listing of a program's prompt databases and voice sentences with their
// components and comments, printed in a job of its own.
#pragma once

class TProgram;

void PrintVoiceSentences(TProgram* pProgram);
