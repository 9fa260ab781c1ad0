// The batch build's log: every entry is appended as a block of lines, and
// the file is closed again after each.
#pragma once

#include <ctime>
#include <iosfwd>
#include <string>

#include "shell/batchparse.h"

enum class BatchOp { Build, Resave, Load };

// The entries written outside a job.
enum class BatchError { InvalidParameters, BuildListMissing, LoadListMissing };

// "\nBuild", "\nResave" or "\nLoad".
const char* BatchOpWord(BatchOp op);

// The system's 24-character form of the time, with a line break.
std::string BatchDateLine(std::time_t when);

// The log's default path: %ZEL% (or "\ZEL") followed by "\CMDLINE.LOG".
std::string DefaultBatchLogPath();

// The head of one job's entry: the underline, the date line, what is done
// to which file, and the options.
void WriteBatchJobHead(std::ostream& log, const std::string& dateLine, BatchOp op, const std::string& file,
                       const std::string& target, const BatchTargets& options, bool unconditional);

// The tail of one job's entry: failed or complete, and the closing line.
void WriteBatchJobTail(std::ostream& log, BatchOp op, const std::string& file, bool failed);

// An entry written outside a job; the date line comes before the underline.
void WriteBatchErrorEntry(std::ostream& log, const std::string& dateLine, BatchError error);
