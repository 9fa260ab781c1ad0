// The batch mode's launch line and list lines: the switches, their values
// and the words of a targets text.
#pragma once

#include <string>

// The longest value a switch may carry and the longest line of a list.
enum { kMaxBatchValue = 127, kMaxBatchListLine = 511 };

// What a targets text asks for.
struct BatchTargets {
    bool library = false;        // "rll": a .rll instead of a .run
    bool logTrace = false;       // "log_trace"
    bool templates = false;      // "use_templates"
    bool stubs = false;          // "use_stubs"
    bool unconditional = false;  // "unconditional"
};

// The switches of a batch launch line.
struct BatchSwitches {
    std::string build, input, load, output, resave, targets;
    bool hasBuild = false, hasInput = false, hasLoad = false, hasOutput = false, hasResave = false;
    bool hasTargets = false;
    bool noExit = false;
    bool voiceNoError = false;
    bool anySwitch = false;
    bool invalid = false;
    BatchTargets options;
};

// The targets words of an already lower-cased text. "use_templates",
// "log_trace" and "use_stubs" count where "no_" does not stand right
// before them; "rll" and "unconditional" count anywhere.
BatchTargets ParseBatchTargets(const char* text);

// The switches of a launch line. A value runs to the next " /" that begins
// a known switch name or a skipped one ("/f…", "/s…"), so a path may hold
// "/" elsewhere; it is taken without trailing blanks;
// file names keep their case and only the targets text is lower-cased. A
// value over kMaxBatchValue characters makes the line invalid.
BatchSwitches ParseBatchLine(const char* line);

// One line of an input list: the file name (case kept, trimmed) and the
// targets after " /targets", whose words alone are read (a name may hold
// "rll"). False when the line is longer than kMaxBatchListLine.
bool ParseBatchListLine(const char* line, std::string& file, BatchTargets& targets, bool& hasTargets);
