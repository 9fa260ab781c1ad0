// The compiler's front end. It reads the unit (the include files and the
// generated source) line by line, checks the forms the generator writes and
// the names they use, and reports the first error with its place. What it
// cannot know (the run-time routines' argument lists, what a page call or an
// import means at run time) it does not pretend to check.
#include <qvcpl/qvcpl.h>
#include <windows.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qvhandle.h"

namespace {

// Checks a generated program spread over several files and, when it finds no error, writes a small
// run-time file with a digest of the sources and the names they declare. Compile loads the files,
// Unit reads them in list order, and names are resolved after the last file, so a use may come
// before its declaration. The checks stop at the first error by throwing CompileError, which
// CompileUnit turns into a place counted from the nearest section or label. That result stays in
// file-level state, where GetErrorLocInfo and UErrorMess find it after the call.
enum {
    // The message in Tokenize spells this number out, so the two have to change together.
    NAME_LIMIT = 255,
    // Bounds the recursion of Statement, Primary and NameRef, and with it the stack that one long
    // line can use up.
    NESTING_LIMIT = 100,
    // Must stay below 4 GB, because ReadLines passes the size to ReadFile as a DWORD.
    FILE_LIMIT = 256 * 1024 * 1024,
    LIST_LIMIT = 16,
    PATH_LIMIT = 256,
    STRING_SIZE_LIMIT = 65535
};

// ---- The last error ----

struct ErrorState {
    int code = 0;
    std::string file;
    int line = 0;
    std::string location;
    int locationLine = 0;
};
// Describes the last Compile call. It is reset when Compile begins, filled through SetError and
// read by GetErrorLocInfo, so it has to be fetched before the next Compile.
ErrorState s_error;
// The text naming what was wrong, per code, kept past the reset compile that
// the caller makes before it asks for the text.
std::map<int, std::string> s_messages;

// The fallback for a code that has no stored message. The results are literals, so the caller has
// nothing to free.
const char* GenericText(int code)
{
    switch (code) {
        case QVCPL_OK:
            return "No error";
        case QVCPL_E_OPEN:
            return "Cannot open a source file";
        case QVCPL_E_WRITE:
            return "Cannot write the run-time file";
        case QVCPL_E_SYNTAX:
            return "Syntax error";
        case QVCPL_E_NAME:
            return "Undeclared name";
        case QVCPL_E_LABEL:
            return "Undefined label";
        case QVCPL_E_DUPLICATE:
            return "Name declared twice";
        case QVCPL_E_TYPE:
            return "Unknown type";
        case QVCPL_E_VALUE:
            return "A value could not be formed (!VALUE!)";
        case QVCPL_E_STRING:
            return "Text without its closing quote";
        case QVCPL_E_PAREN:
            return "Unbalanced parentheses";
        case QVCPL_E_BRACE:
            return "Unbalanced braces";
        case QVCPL_E_ARGUMENT:
            return "Empty argument";
        case QVCPL_E_SECTION:
            return "Section out of order or missing";
        case QVCPL_E_CHAR:
            return "Invalid character";
        case QVCPL_E_LIMIT:
            return "Too long or nested too deeply";
        case QVCPL_E_ARGS:
            return "Bad file list or output path";
        default:
            return "Unknown error";
    }
}

// Thrown by the checks; caught in Compile.
struct CompileError {
    int code;
    // An index into Unit::files, not a path; CompileUnit uses it to find the path and the anchors.
    int file;
    int line;
    std::string text;
};

// Keeps quoted source text short inside messages. The dots come on top of n: "abcdef" cut at 4
// gives "abcd...".
std::string Cut(const std::string& text, size_t n)
{
    return text.size() <= n ? text : text.substr(0, n) + "...";
}

// ---- Tokens ----

enum TokKind { T_IDENT, T_NUMBER, T_STRING, T_PUNCT, T_END };

struct Token {
    TokKind kind;
    std::string text;
    int line;
    int column;
};

// Takes an unsigned char because isalpha is undefined for negative values, which a plain char
// holds for bytes from 0x80 up where char is signed.
bool IsIdentStart(unsigned char c)
{
    return std::isalpha(c) != 0 || c == '_' || c == '$';
}
bool IsIdentChar(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '_' || c == '$';
}

// The values follow the order the sections must have in a file; Header compares them with <, so a
// new section has to be put in at its place.
enum Section { S_NONE, S_STRUCTDEFS, S_GLOBALSEG, S_VARIABLES, S_FUNCDEFS, S_FAXDOCS, S_VSENTENCES, S_FUNCTIONS };

// A name used somewhere, checked once every file is read.
struct Use {
    std::string name;
    int file;
    int line;
    int body;  // -1 outside bodies
    enum Kind { NAME, GOTO, STRUCT };
    Kind kind;
};

// Labels belong to one body, so two bodies may use the same label and a goto does not reach into
// another body.
struct Body {
    std::unordered_set<std::string> labels;
};

// A place the location of an error is counted from.
struct Anchor {
    int line;
    std::string name;
};

// The anchors are added while the file is read, so their lines ascend; the search in CompileUnit
// relies on that.
struct FileText {
    std::string path;
    std::vector<std::string> lines;
    std::vector<Anchor> anchors;
    bool hasFunctions = false;
};

// Types of a single word, matched with their case. "string" and "structure" are missing here
// because more has to follow them; Type handles both itself.
const char* const kBaseTypes[] = {"integer",   "number",     "datenumber",    "datestring",   "faxdocument",
                                  "vsentence", "boolean",    "character",     "smallinteger", "smallnumber",
                                  "label",     "PowerBlock", "VoiceSentence", "SuperBlock"};

class Unit {
public:
    std::vector<FileText> files;
    std::vector<Body> bodies;
    std::vector<Use> uses;
    std::unordered_set<std::string> names;       // every declared name
    std::unordered_set<std::string> variables;   // declared data (computed goto targets)
    std::unordered_set<std::string> structures;  // declared structure types
    std::vector<std::string> declaredInSources;  // names for the run-time file

    void ReadFile(int index);
    void CheckNames();

private:
    // The state of reading one file.
    int m_file = 0;
    int m_line = 0;  // 1-based, of the line being read
    Section m_section = S_NONE;
    // The names declared since the last section header. Duplicates are looked for here and not in
    // names, so two sections, or two globalseg blocks, may declare the same name.
    std::unordered_set<std::string> m_sectionNames;
    std::string m_struct;  // the structure being declared
    std::unordered_set<std::string> m_members;
    int m_body = -1;
    int m_depth = 0;  // open braces inside the body
    // The line where the structure or body being read was opened, reported when the file ends
    // before it is closed.
    int m_openLine = 0;
    std::vector<Token> m_toks;
    size_t m_pos = 0;
    // Set back to 0 for each logical line, so the nesting limit applies to one statement and not
    // to the blocks around it.
    int m_nesting = 0;
    bool m_source = false;  // a file that holds bodies: its names go into the run-time file

    // Does not return, which the callers count on: code after a Fail may assume that the check
    // held. A line of 0 stands for the line being read.
    [[noreturn]] void Fail(int code, const std::string& text, int line = 0)
    {
        throw CompileError{code, m_file, line != 0 ? line : m_line, text};
    }

    void Tokenize(const std::string& line, std::vector<Token>& out);
    void ReadLogicalLine(const std::vector<std::string>& lines, size_t& i);
    void Header(const std::string& line);
    void Declare(const std::string& name, bool data);
    void StructLine();
    void VariableLine();
    void FuncDefLine();
    void FaxLine();
    void BodyLine(const std::string& raw);

    // Token helpers.
    const Token& Peek(size_t ahead = 0) const
    {
        // Looking past the last token gives this one, so callers can peek ahead without a bounds
        // check. Its kind matches no name, number or punctuation.
        static const Token end{T_END, "", 0, 0};
        return m_pos + ahead < m_toks.size() ? m_toks[m_pos + ahead] : end;
    }
    bool At(const char* text) const
    {
        const Token& t = Peek();
        // A text in quotes does not match, whatever it holds, since the kind is checked as well.
        return (t.kind == T_PUNCT || t.kind == T_IDENT) && t.text == text;
    }
    bool AtEnd() const { return m_pos >= m_toks.size(); }
    // Has no bounds check: callers must know that a token is left, for instance because Peek
    // showed its kind.
    const Token& Next() { return m_toks[m_pos++]; }
    void Expect(const char* text, int code = QVCPL_E_SYNTAX)
    {
        if (!At(text))
            Fail(code, std::string("Expected \"") + text + "\"" + Near(), LineHere());
        ++m_pos;
    }
    std::string ExpectIdent(const char* what)
    {
        if (Peek().kind != T_IDENT)
            Fail(QVCPL_E_SYNTAX, std::string("Expected ") + what + Near(), LineHere());
        return Next().text;
    }
    // The line of the next token, or of the last one when none is left. In a statement that runs
    // over several lines this gives the line of the token at fault rather than the statement's
    // first.
    int LineHere() const { return AtEnd() ? (m_toks.empty() ? m_line : m_toks.back().line) : Peek().line; }
    std::string Near() const
    {
        if (AtEnd())
            return " at the end of the line";
        return " before \"" + Cut(Peek().text, 24) + "\"";
    }
    void ExpectEnd()
    {
        if (!AtEnd())
            Fail(QVCPL_E_SYNTAX, "Unexpected \"" + Cut(Peek().text, 24) + "\"", LineHere());
    }

    // Types and values.
    void Type();
    void Value();
    // Statements and expressions.
    void Statement();
    void Expression();
    void Binary();
    void Primary();
    void NameRef(bool allowCall);
    void Arguments();
    // Only records the use; whether the name exists is decided in CheckNames, when the
    // declarations of the later files are known too.
    void UseName(const std::string& name, int line, Use::Kind kind = Use::NAME);
};

// Splits a line into tokens; comments end it. Raises the errors of single
// characters and texts.
void Unit::Tokenize(const std::string& line, std::vector<Token>& out)
{
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // Reached only outside quotes, because a text is taken whole further down; a '#' inside a
        // text is therefore part of it.
        if (c == '#')
            break;
        const int column = static_cast<int>(i);
        // There is no escape character, and a text must end on its own line. The token keeps both
        // quotes.
        if (c == '"') {
            size_t j = i + 1;
            while (j < n && line[j] != '"') {
                const unsigned char d = static_cast<unsigned char>(line[j]);
                if (d < 0x20 && d != '\t')
                    Fail(QVCPL_E_CHAR, "Invalid character in a text");
                ++j;
            }
            if (j >= n)
                Fail(QVCPL_E_STRING, "Text without its closing quote");
            out.push_back({T_STRING, line.substr(i, j + 1 - i), m_line, column});
            i = j + 1;
            continue;
        }
        if (IsIdentStart(c)) {
            size_t j = i;
            while (j < n && IsIdentChar(static_cast<unsigned char>(line[j])))
                ++j;
            if (j - i > NAME_LIMIT)
                Fail(QVCPL_E_LIMIT, "Name longer than 255 characters");
            out.push_back({T_IDENT, line.substr(i, j - i), m_line, column});
            i = j;
            continue;
        }
        // A dot begins a number only when a digit follows: ".5" is one token, while the dot of
        // "a.b" stays punctuation.
        if (std::isdigit(c) != 0 || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
            size_t j = i;
            if (c == '0' && i + 1 < n && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                j += 2;
                const size_t digits = j;
                while (j < n && std::isxdigit(static_cast<unsigned char>(line[j])) != 0)
                    ++j;
                if (j == digits)
                    Fail(QVCPL_E_SYNTAX, "Bad number \"" + Cut(line.substr(i, j - i), 24) + "\"");
            } else {
                while (j < n && (std::isdigit(static_cast<unsigned char>(line[j])) != 0 || line[j] == '.'))
                    ++j;
                if (j < n && (line[j] == 'e' || line[j] == 'E')) {
                    size_t k = j + 1;
                    if (k < n && (line[k] == '+' || line[k] == '-'))
                        ++k;
                    // The exponent is taken only when it has a digit. In "2e" the number ends at
                    // "2", and the check for a following letter then reports "2e" as a bad number.
                    if (k < n && std::isdigit(static_cast<unsigned char>(line[k])) != 0) {
                        j = k;
                        while (j < n && std::isdigit(static_cast<unsigned char>(line[j])) != 0)
                            ++j;
                    }
                }
                const std::string number = line.substr(i, j - i);
                // The scan above takes digits and dots alike, so "1.2.3" arrives as one piece and
                // is refused here for its second dot.
                if (number.find('.') != number.rfind('.'))
                    Fail(QVCPL_E_SYNTAX, "Bad number \"" + Cut(number, 24) + "\"");
            }
            // A number that runs into a name, such as "12ab" or "0x1G", is an error and not two
            // tokens.
            if (j < n && IsIdentChar(static_cast<unsigned char>(line[j])))
                Fail(QVCPL_E_SYNTAX, "Bad number \"" + Cut(line.substr(i, j + 1 - i), 24) + "\"");
            out.push_back({T_NUMBER, line.substr(i, j - i), m_line, column});
            i = j;
            continue;
        }
        // Tried before the single characters; otherwise ":=" would fall apart into ":" and "=" and
        // no assignment would be recognized.
        static const char* const kTwo[] = {":=", "!=", "<=", ">=", "<>"};
        bool two = false;
        for (const char* p : kTwo) {
            if (i + 1 < n && line[i] == p[0] && line[i + 1] == p[1]) {
                out.push_back({T_PUNCT, p, m_line, column});
                i += 2;
                two = true;
                break;
            }
        }
        if (two)
            continue;
        // strchr also finds the terminator of its string, so without the test for 0 a zero byte in
        // the source would pass as punctuation.
        if (std::strchr("()[]{},.:=<>+-*/&|%", c) != nullptr && c != 0) {
            out.push_back({T_PUNCT, std::string(1, static_cast<char>(c)), m_line, column});
            ++i;
            continue;
        }
        char text[48];
        std::snprintf(text, sizeof text, "Invalid character 0x%02X", c);
        Fail(QVCPL_E_CHAR, text);
    }
}

// Enters a name for later lookups. With data set it also becomes a valid target of a computed
// goto, which structures and functions do not.
void Unit::Declare(const std::string& name, bool data)
{
    if (!m_sectionNames.insert(name).second)
        Fail(QVCPL_E_DUPLICATE, "\"" + Cut(name, 64) + "\" is declared twice");
    names.insert(name);
    if (data)
        variables.insert(name);
    // Names from a file without a functions section, such as an include file, are known to the
    // checks but are left out of the run-time file.
    if (m_source)
        declaredInSources.push_back(name);
}

// A section header at column 0; the order of the sections is fixed.
void Unit::Header(const std::string& line)
{
    Section s = S_NONE;
    std::string anchor = line;
    while (!anchor.empty() && (anchor.back() == ' ' || anchor.back() == '\t'))
        anchor.pop_back();
    if (anchor == "structdefs:")
        s = S_STRUCTDEFS;
    else if (anchor == "variables:")
        s = S_VARIABLES;
    else if (anchor == "funcdefs:")
        s = S_FUNCDEFS;
    else if (anchor == "faxdocumentdefs:")
        s = S_FAXDOCS;
    else if (anchor == "vsentencedefs:")
        s = S_VSENTENCES;
    else if (anchor == "functions:")
        s = S_FUNCTIONS;
    else {
        // "globalseg <name>:"
        std::vector<Token> toks;
        // "globalseg main:" has to give exactly three tokens: the keyword, the name and the colon.
        Tokenize(line, toks);
        if (toks.size() == 3 && toks[0].text == "globalseg" && toks[1].kind == T_IDENT && toks[2].text == ":")
            s = S_GLOBALSEG;
        else
            Fail(QVCPL_E_SYNTAX, "Unknown section \"" + Cut(anchor, 40) + "\"");
    }
    if (m_struct.size() != 0)
        Fail(QVCPL_E_BRACE, "Structure " + Cut(m_struct, 40) + " is not closed");
    // Going back to an earlier section is an error, and so is repeating one, except for globalseg,
    // which may come several times in a row. Sections may be left out.
    if (s < m_section || (s == m_section && s != S_GLOBALSEG))
        Fail(QVCPL_E_SECTION, std::string("Section ") + Cut(anchor, 40) + " out of order");
    m_section = s;
    // Begins a new scope for duplicates; the names collected for the whole unit stay.
    m_sectionNames.clear();
    if (s == S_FUNCTIONS) {
        files[m_file].hasFunctions = true;
    }
    files[m_file].anchors.push_back({m_line, anchor});
}

// Reads one type and leaves the position behind it, at the declared name. A structure's name is
// recorded as a use, so it may be declared further down or in a later file.
void Unit::Type()
{
    const Token& t = Peek();
    if (t.kind != T_IDENT)
        Fail(QVCPL_E_TYPE, "Expected a type" + Near(), LineHere());
    const std::string word = Next().text;
    if (word == "structure") {
        const int line = LineHere();
        UseName(ExpectIdent("a structure name"), line, Use::STRUCT);
        return;
    }
    if (word == "string") {
        Expect("(", QVCPL_E_TYPE);
        if (Peek().kind != T_NUMBER)
            Fail(QVCPL_E_TYPE, "Expected the size of a string" + Near(), LineHere());
        const std::string size = Next().text;
        const long value = std::strtol(size.c_str(), nullptr, 10);
        // The token may also be "0x10" or "1.5", hence the check for digits alone. A number too
        // big for long comes back from strtol as the largest long, which the upper limit then
        // refuses.
        if (size.find_first_not_of("0123456789") != std::string::npos || value < 1 || value > STRING_SIZE_LIMIT)
            Fail(QVCPL_E_TYPE, "Bad string size " + Cut(size, 24));
        Expect(")", QVCPL_E_TYPE);
        return;
    }
    for (const char* base : kBaseTypes)
        if (word == base)
            return;
    Fail(QVCPL_E_TYPE, "Unknown type \"" + Cut(word, 64) + "\"", t.line);
}

// A number, a text, a name, or values in braces (flattened, no inner braces).
void Unit::Value()
{
    if (At("{")) {
        ++m_pos;
        for (;;) {
            // Stands at the head of the loop, so it catches "{}" and "{,1}" as well as "{1,}",
            // where the loop comes round after the comma.
            if (At(",") || At("}"))
                Fail(QVCPL_E_ARGUMENT, "Empty value in braces", LineHere());
            // Nested structures are written flat.
            if (At("{"))
                Fail(QVCPL_E_BRACE, "Braces inside braces", LineHere());
            Value();
            if (At("}")) {
                ++m_pos;
                return;
            }
            if (AtEnd())
                Fail(QVCPL_E_BRACE, "Values in braces are not closed", LineHere());
            Expect(",");
        }
    }
    if (At("-"))
        ++m_pos;
    const Token& t = Peek();
    if (t.kind == T_NUMBER || t.kind == T_STRING) {
        ++m_pos;
        return;
    }
    if (t.kind == T_IDENT) {
        UseName(t.text, t.line);
        ++m_pos;
        return;
    }
    Fail(QVCPL_E_SYNTAX, "Expected a value" + Near(), LineHere());
}

// Handles one line of the section: an opening line while no structure is open, otherwise a member
// or the closing brace. A non-empty m_struct means that a structure is open, and ReadFile then
// does not look for section headers.
void Unit::StructLine()
{
    if (m_struct.empty()) {
        // "Name  {"
        const std::string name = ExpectIdent("a structure name");
        Expect("{", QVCPL_E_BRACE);
        ExpectEnd();
        Declare(name, false);
        structures.insert(name);
        m_struct = name;
        // Member names are compared within one structure only.
        m_members.clear();
        m_openLine = m_line;
        return;
    }
    if (At("}")) {
        ++m_pos;
        ExpectEnd();
        m_struct.clear();
        return;
    }
    Type();
    const std::string member = ExpectIdent("a member name");
    if (At("[")) {
        ++m_pos;
        if (Peek().kind != T_NUMBER)
            Fail(QVCPL_E_SYNTAX, "Expected an array size" + Near(), LineHere());
        ++m_pos;
        Expect("]", QVCPL_E_PAREN);
    }
    ExpectEnd();
    if (!m_members.insert(member).second)
        Fail(QVCPL_E_DUPLICATE, "Member \"" + Cut(member, 64) + "\" is declared twice");
}

// "<type> <name>[ [<n>] ][ := <value>]"
void Unit::VariableLine()
{
    Type();
    const std::string name = ExpectIdent("a variable name");
    if (At("[")) {
        ++m_pos;
        if (Peek().kind != T_NUMBER || Peek().text.find_first_not_of("0123456789") != std::string::npos)
            Fail(QVCPL_E_SYNTAX, "Expected an array size" + Near(), LineHere());
        ++m_pos;
        Expect("]", QVCPL_E_PAREN);
    }
    if (At(":=")) {
        ++m_pos;
        Value();
    }
    ExpectEnd();
    // Comes last, so the name is entered only once the whole line has been accepted.
    Declare(name, true);
}

// "[import <alias>] <type words> <name>[.<name>](<parameters>)". The return
// types of DLL prototypes are the DLL's and are not checked; the
// parameters of page functions declare the names their bodies use.
void Unit::FuncDefLine()
{
    std::string alias;
    if (At("import")) {
        ++m_pos;
        alias = ExpectIdent("the name of an import");
    }
    std::vector<std::string> words;
    // Takes words as the type until a name followed by "(" or "." comes up. In "import Lib long
    // Lib.Open(...)" the alias is already read, "long" is the type, and the loop stops at "Lib"
    // because of the dot.
    while (Peek().kind == T_IDENT && !(Peek(1).kind == T_PUNCT && (Peek(1).text == "(" || Peek(1).text == ".")))
        words.push_back(Next().text);
    if (words.empty())
        Fail(QVCPL_E_SYNTAX, "Expected the type of a function" + Near(), LineHere());
    const std::string name = ExpectIdent("a function name");
    std::string last = name;
    if (At(".")) {
        ++m_pos;
        last = ExpectIdent("a function name");
        // After the alias, the part before the dot has to repeat it: "import Lib long
        // Other.Open()" is refused.
        if (name != alias)
            Fail(QVCPL_E_NAME, "\"" + Cut(name, 64) + "\" is not the import's name", LineHere());
    } else if (!alias.empty()) {
        Fail(QVCPL_E_SYNTAX, "An import names its function as <import>.<function>", LineHere());
    }
    Expect("(", QVCPL_E_PAREN);
    // Decided by the function's own name, the part after the dot for an import.
    const bool pageFunction = last == "UserApp" || last == "AppManager";
    if (At("...")) {
        m_pos += 1;
    } else if (At(".") && Peek(1).text == "." && Peek(2).text == ".") {
        m_pos += 3;  // arguments not checked
    } else if (!At(")")) {
        for (;;) {
            // Pointers into m_toks, which stay valid because the tokens do not change while a line
            // is parsed.
            std::vector<const Token*> parameter;
            while (!AtEnd() && !At(",") && !At(")")) {
                if (At("(") || At("["))
                    Fail(QVCPL_E_SYNTAX, "Unexpected \"" + Peek().text + "\" in a parameter", LineHere());
                parameter.push_back(&Next());
            }
            if (parameter.empty())
                Fail(QVCPL_E_ARGUMENT, "Empty parameter", LineHere());
            if (parameter.front()->text == "structure") {
                if (parameter.size() < 2 || parameter[1]->kind != T_IDENT)
                    Fail(QVCPL_E_TYPE, "Expected a structure name", parameter.front()->line);
                UseName(parameter[1]->text, parameter[1]->line, Use::STRUCT);
            }
            // The last word of a parameter is its name: "integer count" declares "count". It goes
            // into the names of the whole unit, not into those of one body.
            if (pageFunction && parameter.back()->kind == T_IDENT)
                names.insert(parameter.back()->text);
            if (AtEnd())
                Fail(QVCPL_E_PAREN, "Parameters are not closed", LineHere());
            if (At(")"))
                break;
            ++m_pos;
        }
    }
    Expect(")", QVCPL_E_PAREN);
    ExpectEnd();
    // An import is entered under its alias, since calls name it as <import>.<function> and NameRef
    // records the part before the dot.
    Declare(alias.empty() ? name : alias, false);
}

// "<name> := "<path>""
void Unit::FaxLine()
{
    const std::string name = ExpectIdent("a fax document name");
    Expect(":=");
    if (Peek().kind != T_STRING)
        Fail(QVCPL_E_SYNTAX, "Expected the file of the fax document" + Near(), LineHere());
    ++m_pos;
    ExpectEnd();
    Declare(name, true);
}

void Unit::UseName(const std::string& name, int line, Use::Kind kind)
{
    // The body is recorded along with the name because CheckNames runs when no body is being read
    // any more, yet has to look up labels in the right one.
    uses.push_back({name, m_file, line, m_body, kind});
}

// Expects the opening parenthesis to be consumed already and consumes the closing one. "f()" is
// accepted; "f(,1)" and "f(1,)" both end in the error for an empty argument.
void Unit::Arguments()
{
    // After "(": arguments to the closing ")".
    if (At(")")) {
        ++m_pos;
        return;
    }
    for (;;) {
        if (At(",") || At(")"))
            Fail(QVCPL_E_ARGUMENT, "Empty argument", LineHere());
        if (AtEnd())
            Fail(QVCPL_E_PAREN, "Arguments are not closed", LineHere());
        // datadef takes a bare name and not an expression, so an operator after the name fails at
        // the comma expected below.
        if (At("datadef")) {
            ++m_pos;
            const int line = LineHere();
            UseName(ExpectIdent("a name after datadef"), line);
        } else {
            Expression();
        }
        if (At(")")) {
            ++m_pos;
            return;
        }
        if (AtEnd())
            Fail(QVCPL_E_PAREN, "Arguments are not closed", LineHere());
        Expect(",");
    }
}

// A name with its members and indexes, and a call's arguments when allowed.
void Unit::NameRef(bool allowCall)
{
    const Token& first = Next();
    UseName(first.text, first.line);
    for (;;) {
        if (At(".")) {
            ++m_pos;
            ExpectIdent("a member name");
        } else if (At("[")) {
            ++m_pos;
            Expression();
            Expect("]", QVCPL_E_PAREN);
        } else if (At("(") && allowCall) {
            ++m_pos;
            // Counted here in addition to Primary, so a call inside a call's arguments uses up two
            // levels of the limit.
            if (++m_nesting > NESTING_LIMIT)
                Fail(QVCPL_E_LIMIT, "Expression nested too deeply", LineHere());
            Arguments();
            --m_nesting;
            return;
        } else {
            return;
        }
    }
}

// Reads one operand with its signs. Each parenthesis or sign goes one level deeper: "((1))"
// reaches three levels of Primary. The count is taken back only on the normal way out, since a
// failure ends the whole compile.
void Unit::Primary()
{
    if (++m_nesting > NESTING_LIMIT)
        Fail(QVCPL_E_LIMIT, "Expression nested too deeply", LineHere());
    const Token& t = Peek();
    if (At("-") || At("+")) {
        ++m_pos;
        Primary();
    } else if (At("(")) {
        ++m_pos;
        Expression();
        if (AtEnd())
            Fail(QVCPL_E_PAREN, "Unbalanced parentheses", LineHere());
        Expect(")", QVCPL_E_PAREN);
    } else if (t.kind == T_NUMBER || t.kind == T_STRING) {
        ++m_pos;
    } else if (t.kind == T_IDENT) {
        if (t.text == "no_value" || t.text == "_NULLTEMPSTRUCT")
            ++m_pos;
        else
            NameRef(true);
    } else if (AtEnd()) {
        Fail(QVCPL_E_SYNTAX, "Expected a value at the end of the line", LineHere());
    } else if (t.text == ")" || t.text == "]") {
        Fail(QVCPL_E_PAREN, "Unbalanced parentheses", LineHere());
    } else {
        Fail(QVCPL_E_SYNTAX, "Unexpected \"" + Cut(t.text, 24) + "\"", LineHere());
    }
    --m_nesting;
}

// Reads operands and operators in a flat row. No precedence is applied, because nothing is
// evaluated and the form is valid either way: "a + b * c" is simply three operands. Since this is
// a loop, a long row does not count towards the nesting limit.
void Unit::Binary()
{
    Primary();
    static const char* const kOps[] = {"+", "-", "*", "/", "%", "=", "!=", "<>", "<", ">", "<=", ">=", "&", "|"};
    for (;;) {
        bool op = false;
        if (Peek().kind == T_PUNCT)
            for (const char* o : kOps)
                if (Peek().text == o)
                    op = true;
        if (!op)
            return;
        ++m_pos;
        Primary();
    }
}

void Unit::Expression()
{
    Binary();
}

// Checks one statement from the current token on. It calls itself for what follows an if, an else
// or a closing brace on the same line, while blocks over several lines are followed through
// m_depth alone.
void Unit::Statement()
{
    // "if (...) if (...) ..." and "} } ..." nest; a line cannot nest deeper
    // than expressions may.
    if (++m_nesting > NESTING_LIMIT)
        Fail(QVCPL_E_LIMIT, "Statement nested too deeply", LineHere());
    // Takes the level back on each of the many returns below, and also when Fail throws.
    struct Leave {
        int& n;
        ~Leave() { --n; }
    } leave{m_nesting};
    const Token& t = Peek();
    if (t.kind == T_IDENT) {
        if (t.text == "goto" || t.text == "gosub") {
            ++m_pos;
            const Token& target = Peek();
            if (target.kind != T_IDENT)
                Fail(QVCPL_E_SYNTAX, "Expected a label" + Near(), LineHere());
            ++m_pos;
            // Recorded as a goto target: CheckNames accepts a label of this body or declared data,
            // but not a name of another sort.
            UseName(target.text, target.line, Use::GOTO);
            ExpectEnd();
            return;
        }
        if (t.text == "return") {
            ++m_pos;
            if (!AtEnd())
                Expression();
            ExpectEnd();
            return;
        }
        if (t.text == "exit_program") {
            ++m_pos;
            ExpectEnd();
            return;
        }
        if (t.text == "if") {
            ++m_pos;
            if (!At("("))
                Fail(QVCPL_E_SYNTAX, "Expected \"(\" after if", LineHere());
            ++m_pos;
            Expression();
            if (AtEnd())
                Fail(QVCPL_E_PAREN, "Unbalanced parentheses", LineHere());
            Expect(")", QVCPL_E_PAREN);
            if (AtEnd())
                return;  // the statement follows on the next line
            if (At("{")) {
                ++m_pos;
                ExpectEnd();
                // The block's lines come as statements of their own; the matching "}" lowers the
                // count again.
                ++m_depth;
                return;
            }
            Statement();
            return;
        }
        if (t.text == "else") {
            ++m_pos;
            if (AtEnd())
                return;
            if (At("{")) {
                ++m_pos;
                ExpectEnd();
                ++m_depth;
                return;
            }
            Statement();
            return;
        }
        // An assignment or a call.
        const size_t start = m_pos;
        NameRef(true);
        // NameRef stops right behind a call's closing parenthesis, while a plain reference ends
        // with a name or "]", so the last token tells the two apart.
        const bool call = m_toks[m_pos - 1].text == ")";
        if (At(":=")) {
            if (call)
                Fail(QVCPL_E_SYNTAX, "A call cannot be assigned to", LineHere());
            ++m_pos;
            Expression();
            ExpectEnd();
            return;
        }
        // What is neither assigned nor called has no effect, so a lone name such as "x" or "x[1]"
        // is refused.
        if (!call)
            Fail(QVCPL_E_SYNTAX,
                 "\"" + Cut(m_toks[start].text, 40) + "\" is no statement" +
                     (AtEnd() ? std::string() : ": unexpected \"" + Cut(Peek().text, 24) + "\""),
                 LineHere());
        ExpectEnd();
        return;
    }
    if (At("}")) {
        ++m_pos;
        // A brace that closes the body stands alone on its line and is taken in BodyLine before it
        // gets here. At depth 0 this one has no block to close.
        if (m_depth == 0)
            Fail(QVCPL_E_BRACE, "Unbalanced braces", t.line);
        --m_depth;
        if (!AtEnd())
            Statement();  // "} else {"
        return;
    }
    if (At("{"))
        Fail(QVCPL_E_BRACE, "Unexpected \"{\"", t.line);
    if (At(")") || At("]"))
        Fail(QVCPL_E_PAREN, "Unbalanced parentheses", t.line);
    Fail(QVCPL_E_SYNTAX, "Unexpected \"" + Cut(t.text, 24) + "\"", t.line);
}

// Reads one logical line of the functions section. raw is its first physical line, needed because
// a label is told from a statement by standing at column 0, which the tokens alone do not show.
void Unit::BodyLine(const std::string& raw)
{
    if (m_body < 0) {
        // "<name> {" opens a body.
        const std::string name = ExpectIdent("a function body");
        if (!At("{"))
            Fail(QVCPL_E_SYNTAX, "Expected \"{\" after " + Cut(name, 40), LineHere());
        ++m_pos;
        ExpectEnd();
        bodies.push_back(Body());
        m_body = static_cast<int>(bodies.size()) - 1;
        m_depth = 0;
        m_openLine = m_line;
        // A line before the body's first label belongs to no label of
        // another body.
        files[m_file].anchors.push_back({m_line, "functions:"});
        return;
    }
    // A label: a name and a colon at column 0.
    if (!raw.empty() && IsIdentStart(static_cast<unsigned char>(raw[0])) && m_toks.size() == 2 &&
        m_toks[0].kind == T_IDENT && m_toks[1].text == ":") {
        const std::string& label = m_toks[0].text;
        // A block's post-call label ("..._$") stays within its block.
        const bool postCall = label.size() > 2 && label.compare(label.size() - 2, 2, "_$") == 0;
        // The anchor is what an error reports as its location; the block's prefix is dropped
        // there, so "UserApp$Start" is reported as "Start".
        if (!postCall)
            files[m_file].anchors.push_back(
                {m_line, label.compare(0, 8, "UserApp$") == 0 && label.size() > 8 ? label.substr(8) : label});
        // The full label is stored, prefix included, because a goto names it in full.
        if (!bodies[m_body].labels.insert(label).second)
            Fail(QVCPL_E_DUPLICATE, "Label \"" + Cut(label, 64) + "\" is defined twice in this body");
        // "<page>$EVENT$$" names a page that a SuperBlock call may name.
        const size_t mark = label.size() >= 8 ? label.size() - 8 : std::string::npos;
        if (mark != std::string::npos && mark > 0 && label.compare(mark, 8, "$EVENT$$") == 0 &&
            label.compare(0, mark, "UserApp") != 0)
            names.insert(label.substr(0, mark));
        return;
    }
    // Closes the body only outside inner blocks; at a greater depth the same line goes to
    // Statement and closes a block.
    if (m_toks.size() == 1 && m_toks[0].text == "}" && m_depth == 0) {
        m_body = -1;
        return;
    }
    Statement();
    ExpectEnd();
}

// A statement may go on over the following lines while its parentheses or
// brackets are open.
void Unit::ReadLogicalLine(const std::vector<std::string>& lines, size_t& i)
{
    m_toks.clear();
    m_pos = 0;
    const int first = m_line;
    int depth = 0;
    for (;;) {
        // Only the tokens just added are counted, since the depth carries over from the lines
        // before.
        const size_t before = m_toks.size();
        Tokenize(lines[i], m_toks);
        for (size_t k = before; k < m_toks.size(); ++k) {
            const std::string& t = m_toks[k].text;
            if (m_toks[k].kind != T_PUNCT)
                continue;
            if (t == "(" || t == "[")
                ++depth;
            else if (t == ")" || t == "]")
                --depth;
        }
        // Other sections take one line at a time. A negative depth, from a ")" too many, also ends
        // the loop and is left to the parser to report.
        if (depth <= 0 || m_section != S_FUNCTIONS)
            break;
        if (i + 1 >= lines.size())
            Fail(QVCPL_E_PAREN, "Unbalanced parentheses", first);
        ++i;
        ++m_line;
        // A line that goes on must be indented. Labels stand at column 0, so an open parenthesis
        // is reported at the statement's first line instead of swallowing the labels after it.
        if (!lines[i].empty() && lines[i][0] != ' ' && lines[i][0] != '\t')
            Fail(QVCPL_E_PAREN, "Unbalanced parentheses", first);
    }
}

// Reads one file into the unit. Section, structure and body begin anew, while the declared names,
// bodies and uses add up over the files.
void Unit::ReadFile(int index)
{
    m_file = index;
    m_section = S_NONE;
    m_struct.clear();
    m_body = -1;
    const std::vector<std::string>& lines = files[index].lines;
    m_source = false;
    // Looked up ahead of the reading, because the declarations come before the functions section
    // and Declare must already know whether to list their names.
    for (const std::string& line : lines)
        m_source = m_source || line.compare(0, 10, "functions:") == 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        m_line = static_cast<int>(i) + 1;
        // Keeps referring to the first line of the statement even after ReadLogicalLine has moved
        // i on.
        const std::string& raw = lines[i];
        // Comes before the tokens are made; otherwise the "!" would be reported as an invalid
        // character and the real cause would be lost.
        if (raw.find("!VALUE!") != std::string::npos)
            Fail(QVCPL_E_VALUE, "A value could not be formed (!VALUE!)");
        // Section headers stand at column 0, outside structures and bodies.
        if (!raw.empty() && IsIdentStart(static_cast<unsigned char>(raw[0])) && m_body < 0 && m_struct.empty()) {
            // Cannot be npos here, because the line begins with a character of a name.
            const size_t end = raw.find_last_not_of(" \t");
            if (raw[end] == ':') {
                Header(raw);
                continue;
            }
        }
        ReadLogicalLine(lines, i);
        if (m_toks.empty())
            continue;
        m_nesting = 0;
        switch (m_section) {
            case S_NONE:
                Fail(QVCPL_E_SECTION, "A line outside every section");
            case S_STRUCTDEFS:
                StructLine();
                break;
            case S_GLOBALSEG:
            case S_VARIABLES:
                VariableLine();
                break;
            case S_FUNCDEFS:
                FuncDefLine();
                break;
            case S_FAXDOCS:
                FaxLine();
                break;
            case S_VSENTENCES:
                Fail(QVCPL_E_SYNTAX, "Voice sentence definitions must be empty");
            case S_FUNCTIONS:
                BodyLine(raw);
                break;
        }
    }
    m_line = static_cast<int>(lines.size()) + 1;
    if (!m_struct.empty())
        Fail(QVCPL_E_BRACE, "Structure " + Cut(m_struct, 40) + " is not closed", m_openLine);
    if (m_body >= 0)
        Fail(QVCPL_E_BRACE, "The function body is not closed", m_openLine);
}

// Resolves the recorded uses in the order they were read, so the first unknown name is the one
// reported. Has to run after ReadFile has gone through the whole list.
void Unit::CheckNames()
{
    for (const Use& use : uses) {
        // Fail takes the file from here; without this, errors would be placed in the file read
        // last.
        m_file = use.file;
        if (use.kind == Use::STRUCT) {
            if (structures.count(use.name) == 0)
                Fail(QVCPL_E_TYPE, "Unknown structure \"" + Cut(use.name, 64) + "\"", use.line);
            continue;
        }
        const Body* body = use.body >= 0 ? &bodies[use.body] : nullptr;
        if (use.kind == Use::GOTO) {
            if ((body != nullptr && body->labels.count(use.name) != 0) || variables.count(use.name) != 0)
                continue;
            Fail(QVCPL_E_LABEL, "Undefined label \"" + Cut(use.name, 64) + "\"", use.line);
        }
        if (names.count(use.name) != 0)
            continue;
        // A label as a value: by its name or by its block's name.
        if (body != nullptr && (body->labels.count(use.name) != 0 || body->labels.count("UserApp$" + use.name) != 0))
            continue;
        Fail(QVCPL_E_NAME, "Undeclared name \"" + Cut(use.name, 64) + "\"", use.line);
    }
}

// The lines of a file; a lone CR ends a line as LF and CR LF do.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& bytes)
{
    QvFileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > FILE_LIMIT)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    const bool ok =
        bytes.empty() ||
        (ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    if (!ok)
        return false;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return true;
}

// Takes the previous value as its start, so calls can be chained over several pieces. The
// multiplication wraps at 64 bits, which is well defined for an unsigned type.
uint64_t Digest(uint64_t h, const std::string& bytes)
{
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The run-time file, written beside its place and then moved over it, so a
// file there is only ever replaced by a whole one.
bool WriteOutput(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    // The handle has to be closed before the move, and a failed close counts as a failed write.
    const bool closed = CloseHandle(h) != 0;
    if (!ok || !closed || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // Removes the partial file; the output from an earlier compile stays untouched.
        DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

void SetError(int code, const std::string& file, int line, const std::string& location, int locationLine,
              const std::string& text)
{
    s_error.code = code;
    s_error.file = file;
    s_error.line = line;
    s_error.location = location;
    s_error.locationLine = locationLine;
    // Filed by code: a second error of the same code replaces the text, and the texts of other
    // codes remain until InitCompiler.
    s_messages[code] = text;
}

// Returns 0 or the error's code, after SetError has stored the details. The files are all loaded
// before the first is checked, so a missing one is reported ahead of an error in another.
int CompileUnit(const std::string& output, const std::vector<std::string>& sources)
{
    Unit unit;
    std::vector<std::string> bytes(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        FileText file;
        file.path = sources[i];
        if (!ReadLines(sources[i], file.lines, bytes[i])) {
            SetError(QVCPL_E_OPEN, sources[i], 0, "", 0, "Cannot open source file " + Cut(sources[i], 90));
            return QVCPL_E_OPEN;
        }
        unit.files.push_back(std::move(file));
    }
    try {
        for (size_t i = 0; i < unit.files.size(); ++i)
            unit.ReadFile(static_cast<int>(i));
        bool functions = false;
        for (const FileText& f : unit.files)
            functions = functions || f.hasFunctions;
        if (!functions || unit.bodies.empty()) {
            // The place given is one line past the end, in the second file when there are several
            // and otherwise in the only one.
            const int last = static_cast<int>(unit.files.size() > 1 ? 1 : 0);
            throw CompileError{QVCPL_E_SECTION, last, static_cast<int>(unit.files[last].lines.size()) + 1,
                               "No function body: the functions section is missing or empty"};
        }
        unit.CheckNames();
    } catch (const CompileError& e) {
        const FileText& file = unit.files[e.file];
        std::string location;
        int locationLine = 0;
        for (const Anchor& a : file.anchors) {
            if (a.line > e.line)
                break;
            location = a.name;
            locationLine = e.line - a.line;
        }
        SetError(e.code, file.path, e.line, location, locationLine, e.text);
        return e.code;
    }
    // With NUL as the output the sources are checked in full but no file is written.
    if (lstrcmpiA(output.c_str(), "NUL") == 0)
        return 0;
    uint64_t digest = 14695981039346656037ull;
    for (const std::string& b : bytes)
        digest = Digest(Digest(digest, b), std::string(1, '\0'));
    const size_t dot = output.find_last_of('.');
    // The extension alone decides the kind, in upper or lower case: "x.RLL" is a library, and
    // another extension or none gives a program.
    const bool library = dot != std::string::npos && lstrcmpiA(output.c_str() + dot, ".rll") == 0;
    char head[160];
    std::snprintf(head, sizeof head, "Flowsmith run-time file 1\r\nkind: %s\r\ndigest: %016llx\r\nnames: %u\r\n",
                  library ? "library" : "program", static_cast<unsigned long long>(digest),
                  static_cast<unsigned>(unit.declaredInSources.size()));
    std::string text = head;
    for (const std::string& name : unit.declaredInSources)
        text += name + "\r\n";
    if (!WriteOutput(output, text)) {
        SetError(QVCPL_E_WRITE, output, 0, "", 0, "Cannot write " + Cut(output, 100));
        return QVCPL_E_WRITE;
    }
    return 0;
}

// Cuts the text to fit and terminates it: "Syntax error" in 5 bytes becomes "Synt". With no buffer
// or no room, nothing is written.
void CopyBounded(char* out, size_t size, const std::string& text)
{
    if (out == nullptr || size == 0)
        return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

extern "C" {

// Clears the stored messages too, which Compile leaves alone.
void __cdecl InitCompiler(void)
{
    s_error = ErrorState();
    s_messages.clear();
}

// An empty or missing list of sources only resets the last error and returns 0. The whole body is
// a try block, so no exception reaches a caller that may not be C++; what CompileUnit does not
// handle itself is reported as out of memory.
int __cdecl Compile(const char* outputPath, const char* options, const char* const* sources, int a, int b, int c, int d)
try {
    (void)options;
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    s_error = ErrorState();
    std::vector<std::string> list;
    if (sources != nullptr) {
        // The list ends at a null pointer or at an empty name, whichever comes first.
        for (int i = 0; sources[i] != nullptr && sources[i][0] != '\0'; ++i) {
            // Sixteen names are accepted and a seventeenth is refused; a name may have up to 255
            // characters. strnlen stops at the limit, so a name without a terminator is not read
            // beyond it.
            if (i >= LIST_LIMIT || strnlen(sources[i], PATH_LIMIT) >= PATH_LIMIT) {
                SetError(QVCPL_E_ARGS, "", 0, "", 0, "The list of source files is too long or holds a long name");
                return QVCPL_E_ARGS;
            }
            list.push_back(sources[i]);
        }
    }
    if (list.empty())
        return 0;
    if (outputPath == nullptr || outputPath[0] == '\0' || strnlen(outputPath, PATH_LIMIT) >= PATH_LIMIT) {
        SetError(QVCPL_E_ARGS, "", 0, "", 0, "No run-time file named, or its name is too long");
        return QVCPL_E_ARGS;
    }
    return CompileUnit(outputPath, list);
} catch (...) {
    SetError(QVCPL_E_LIMIT, "", 0, "", 0, "Out of memory");
    return QVCPL_E_LIMIT;
}

// Both text buffers must hold at least 128 bytes, as no sizes are passed. Each pointer may be null
// when its value is not wanted.
void __cdecl GetErrorLocInfo(char* fileName, uint16_t* line, char* location, uint16_t* locationLine)
{
    CopyBounded(fileName, 128, s_error.file);
    CopyBounded(location, 128, s_error.location);
    if (line != nullptr)
        *line = static_cast<uint16_t>(s_error.line > 65535 ? 65535 : s_error.line);
    if (locationLine != nullptr)
        *locationLine = static_cast<uint16_t>(s_error.locationLine > 65535 ? 65535 : s_error.locationLine);
}

// Gives the text stored for the code, which names what was wrong, or the general one when no such
// error has occurred since InitCompiler. It goes by the code passed in, not by the last error.
void __cdecl UErrorMess(int code, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;
    auto it = s_messages.find(code);
    CopyBounded(text, static_cast<size_t>(size), it != s_messages.end() ? it->second : GenericText(code));
}
}
