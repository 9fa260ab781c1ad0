/*
 * Formats the text of the batch log on a stream that the caller owns. A job's entry takes two
 * calls, the head first and the tail once the outcome is known, while an error entry is complete
 * after one. The date line comes in ready made from the caller and must already end in a line
 * break, because the writers add none after it.
 */
#include "shell/batchlog.h"

#include <windows.h>

#include <cstdio>
#include <ostream>

namespace {

const char kUnderline[] = "_______________________________________\n";
const char kClosingLine[] = "---------------------------------------\n\n";

const char* OnOff(bool on) { return on ? "on.\n" : "off.\n"; }

}  // namespace

const char* BatchOpWord(BatchOp op)
{
    // Build leaves the switch instead of returning inside it, so a value outside the enum still
    // gets a word.
    switch (op) {
    case BatchOp::Resave:
        return "\nResave";
    case BatchOp::Load:
        return "\nLoad";
    case BatchOp::Build:
        break;
    }
    return "\nBuild";
}

std::string BatchDateLine(std::time_t when)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm parts = {};
    // localtime returns null for a time it cannot convert; parts then stays zeroed and the line
    // reads as day 0 of January 1900.
    if (const std::tm* pLocal = std::localtime(&when))
        parts = *pLocal;
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[parts.tm_wday % 7],
                  kMonths[parts.tm_mon % 12], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  parts.tm_year + 1900);
    return text;
}

std::string DefaultBatchLogPath()
{
    char zel[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA("ZEL", zel, sizeof zel);
    // Zero means ZEL is unset or empty. When the value does not fit, the call returns the size it
    // needs, which is at least sizeof zel, and the buffer cannot be used. With ZEL=D:\Z the result
    // is D:\Z\CMDLINE.LOG.
    if (n == 0 || n >= sizeof zel)
        return "\\ZEL\\CMDLINE.LOG";
    return std::string(zel) + "\\CMDLINE.LOG";
}

void WriteBatchJobHead(std::ostream& log, const std::string& dateLine, BatchOp op, const std::string& file,
                       const std::string& target, const BatchTargets& options, bool unconditional)
{
    log << kUnderline << dateLine;
    switch (op) {
    case BatchOp::Resave:
        log << "Resaving " << file << " as " << target << "\n";
        break;
    case BatchOp::Load:
        log << "Loading " << file << "\n";
        break;
    case BatchOp::Build:
        log << "Building " << file << "\n"
            << "    A " << (options.library ? ".rll file will be generated.\n" : ".run file will be generated.\n")
            << "    Log to Trace Buffer is " << OnOff(options.logTrace) << "    Use Prompt Templates is "
            << OnOff(options.templates) << "    Use PowerBlock Stubs is " << OnOff(options.stubs);
        break;
    }
    // Written for all three operations and taken from the parameter; options.unconditional is not
    // read here.
    log << "    Build Unconditionally is " << (unconditional ? "on.\n\n" : "off.\n\n");
}

void WriteBatchJobTail(std::ostream& log, BatchOp op, const std::string& file, bool failed)
{
    log << BatchOpWord(op) << " of " << file << (failed ? " failed.\n" : " is complete.\n") << kClosingLine;
}

void WriteBatchErrorEntry(std::ostream& log, const std::string& dateLine, BatchError error)
{
    log << dateLine << kUnderline << "\n";
    switch (error) {
    case BatchError::InvalidParameters:
        log << "ERROR: Invalid command line parameter(s).  Build aborted.\n";
        break;
    case BatchError::BuildListMissing:
        log << "ERROR: Could not open input file.  Build aborted.\n";
        break;
    case BatchError::LoadListMissing:
        log << "ERROR: Could not open input file.  Load aborted.\n";
        break;
    }
    log << kClosingLine;
}
