/*
 * Turns a batch launch line, or one line of an input list, into switches, file names and target
 * options. The launch line is scanned from slash to slash: a table gives each switch its name and
 * the members it fills, and a value is cut where the next recognised switch begins. Both parsers
 * lower-case the targets text before the word search, which is case-sensitive. Errors are reported
 * through the result, with no message from here.
 */
#include "shell/batchparse.h"

#include <cctype>
#include <cstring>

namespace {

enum class Kind { Value, NoExit, VoiceNoError };

// One row of the switch table. The member pointers let a single loop fill different fields; value
// is null for a switch that carries no text, so kind must be tested before it is used.
struct SwitchName {
    const char* name;
    Kind kind;
    std::string BatchSwitches::*value;
    bool BatchSwitches::*given;
    bool setsAny;
};

// Names must be lower case, since StartsWithNoCase lowers the text but not the prefix, and their
// first letters must differ, since SwitchOfLetter stops at the first row that fits.
const SwitchName kSwitches[] = {
    {"build", Kind::Value, &BatchSwitches::build, &BatchSwitches::hasBuild, true},
    {"input", Kind::Value, &BatchSwitches::input, &BatchSwitches::hasInput, true},
    {"load", Kind::Value, &BatchSwitches::load, &BatchSwitches::hasLoad, true},
    {"no_exit", Kind::NoExit, nullptr, &BatchSwitches::noExit, true},
    {"output", Kind::Value, &BatchSwitches::output, &BatchSwitches::hasOutput, true},
    {"resave", Kind::Value, &BatchSwitches::resave, &BatchSwitches::hasResave, false},
    {"targets", Kind::Value, &BatchSwitches::targets, &BatchSwitches::hasTargets, true},
    {"voice_noerror", Kind::VoiceNoError, nullptr, &BatchSwitches::voiceNoError, false},
};

bool StartsWithNoCase(const char* text, const char* prefix)
{
    // A text shorter than the prefix fails at its terminating zero, so nothing is read past its
    // end.
    for (; *prefix != '\0'; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix)
            return false;
    return true;
}

// The switch whose first letter is the text's, or null.
const SwitchName* SwitchOfLetter(char c)
{
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& s : kSwitches)
        if (s.name[0] == lower)
            return &s;
    return nullptr;
}

// The switches the line skips: any word after "/" that begins with f or s.
bool IsSkippedSwitch(char c)
{
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == 'f' || lower == 's';
}

// Where the value that begins at `p` ends: at the next " /" followed by a
// known switch name or a skipped switch, else at the end.
const char* ValueEnd(const char* p)
{
    for (; *p != '\0'; ++p) {
        // The tests run in order so that p[2] is read after a blank and a slash are found. In
        // "C:/a/b /output x" the slashes inside the path are passed over and the value ends at the
        // blank before "/output".
        if (p[0] != ' ' || p[1] != '/')
            continue;
        if (IsSkippedSwitch(p[2]))
            return p;
        for (const auto& s : kSwitches)
            if (StartsWithNoCase(p + 2, s.name))
                return p;
    }
    return p;
}

// The text without its outer blanks, and without the quotes that a name
// holding blanks is given on a command line.
std::string Trimmed(const char* begin, const char* end)
{
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Blanks inside the quotes stay.
    if (end - begin >= 2 && *begin == '"' && end[-1] == '"') {
        ++begin;
        --end;
    }
    return std::string(begin, end);
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether the word stands in the text with no "no_" right before it.
bool HasWordWithoutNo(const char* text, const char* word)
{
    // A "no_" form does not end the search: "no_log_trace log_trace" is true through its second
    // occurrence. The distance test comes first so that p - 3 never points before the text.
    for (const char* p = std::strstr(text, word); p != nullptr; p = std::strstr(p + 1, word))
        if (p - text < 3 || std::strncmp(p - 3, "no_", 3) != 0)
            return true;
    return false;
}

}  // namespace

BatchTargets ParseBatchTargets(const char* text)
{
    BatchTargets targets;
    targets.templates = HasWordWithoutNo(text, "use_templates");
    targets.logTrace = HasWordWithoutNo(text, "log_trace");
    targets.stubs = HasWordWithoutNo(text, "use_stubs");
    targets.library = std::strstr(text, "rll") != nullptr;
    targets.unconditional = std::strstr(text, "unconditional") != nullptr;
    return targets;
}

BatchSwitches ParseBatchLine(const char* line)
{
    BatchSwitches result;
    const char* p = line;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // A blank line is valid and sets no switch; other text without a slash is invalid.
    if (*p != '\0' && std::strchr(p, '/') == nullptr)
        result.invalid = true;
    for (p = std::strchr(p, '/'); p != nullptr; p = std::strchr(p, '/')) {
        ++p;
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (IsSkippedSwitch(letter))
            continue;
        const SwitchName* pSwitch = SwitchOfLetter(letter);
        if (pSwitch == nullptr || !StartsWithNoCase(p, pSwitch->name)) {
            // A word after "/t" that is not "targets" ends the line quietly.
            if (letter == 't')
                break;
            result.invalid = true;
            continue;
        }
        // The value starts right behind the name, with no blank required between them.
        p += std::strlen(pSwitch->name);
        result.*(pSwitch->given) = true;
        result.anySwitch = result.anySwitch || pSwitch->setsAny;
        if (pSwitch->kind != Kind::Value)
            continue;
        const char* pEnd = ValueEnd(p);
        std::string value = Trimmed(p, pEnd);
        // Measured after trimming: 127 characters pass, while 128 make the line invalid and leave
        // the value empty with its given flag still set.
        if (value.size() > kMaxBatchValue) {
            result.invalid = true;
            value.clear();
        }
        result.*(pSwitch->value) = value;
        // Resuming at the value's end keeps slashes inside it from being read as switches.
        p = pEnd;
    }
    result.targets = Lowered(result.targets);
    result.options = ParseBatchTargets(result.targets.c_str());
    return result;
}

bool ParseBatchListLine(const char* line, std::string& file, BatchTargets& targets, bool& hasTargets)
{
    // The outputs are reset before the length check, so a refused line leaves no results of an
    // earlier one behind.
    file.clear();
    targets = BatchTargets();
    hasTargets = false;
    if (std::strlen(line) > kMaxBatchListLine)
        return false;
    const char* pEnd = line + std::strlen(line);
    // The slash must open the line or follow a blank or tab, so "a/targets" remains part of a
    // name. For "My rll.x /targets RLL" the file is "My rll.x" and library is set by the text
    // after the switch.
    for (const char* p = line; *p != '\0'; ++p)
        if ((p == line || p[-1] == ' ' || p[-1] == '\t') && p[0] == '/' && StartsWithNoCase(p + 1, "targets")) {
            hasTargets = true;
            targets = ParseBatchTargets(Lowered(p + 1 + std::strlen("targets")).c_str());
            pEnd = p;
            break;
        }
    file = Trimmed(line, pEnd);
    return true;
}
