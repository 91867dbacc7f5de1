// Preprocessor, lexer and parser of resource scripts.
//
// The script is first turned into one flat list of tokens: comments are dropped, directives
// (#include, #define, #undef, #if/#ifdef/#ifndef/#elif/#else/#endif) are obeyed and object-like
// macros are expanded, every token keeping the file and line it came from. Headers (.h) contribute
// only their #define lines. The parser then walks the tokens statement by statement.
#include "tools/rc/compiler.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

namespace rc {

using platform::res::Accelerator;
using platform::res::AcceleratorTable;
using platform::res::BinaryResource;
using platform::res::ControlTemplate;
using platform::res::DialogTemplate;
using platform::res::MenuItem;
using platform::res::MenuTemplate;
using platform::res::ResourceModule;

// Returns a reader that replaces contents with the bytes of the file at path and reports failure
// as false. It does not throw for a missing file, because callers decide what a miss means: an
// include in angle brackets is then ignored, while other misses end the compile with a message.
FileReader diskReader()
{
    return [](const std::string& path, std::string& contents) {
        // Binary mode keeps the bytes as stored, since the same reader loads bitmaps and icons as
        // well as text. Scripts can therefore arrive with \r\n endings, which processFile strips
        // itself.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    };
}

namespace {

// ---------------------------------------------------------------------------------------------
// Diagnostics

struct Location {
    // Shared by the tokens of one file, so copying a Location copies a pointer, and the name
    // outlives the processFile call that made it. Null when there is no source position, in which
    // case where() prints <input>.
    std::shared_ptr<const std::string> file;
    int line = 0;
};

// The one exception type thrown by the preprocessor and the parser. It does not derive from
// std::exception, so compile() needs a separate catch for it. The text is already complete, with
// the position in front when there is one.
struct CompileError {
    std::string text;
};

std::string where(const Location& loc)
{
    return (loc.file ? *loc.file : std::string("<input>")) + ":" + std::to_string(loc.line);
}

// Ends the compile at the first error; nothing here resumes after a failure. Because it is
// [[noreturn]], functions such as primary() and condUnary() may end in a call to it without
// returning a value.
[[noreturn]] void fail(const Location& loc, const std::string& message)
{
    throw CompileError{where(loc) + ": " + message};
}

std::string upper(std::string s)
{
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
    // plain char holds for bytes above 127 where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Tok { Ident, Number, String, Punct, End };

// A default Token is an End token. The parser relies on the token list closing with one, which
// Preprocessor::run appends.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, decoded string, punctuation ("|", "(", ...), number as written
    int64_t value = 0;  // numbers
    Location loc;
};

// Wording of a token for error messages of the form "expected X, found Y".
std::string describe(const Token& t)
{
    switch (t.kind) {
    case Tok::Ident: return "'" + t.text + "'";
    case Tok::Number: return "number " + t.text;
    case Tok::String: return "string \"" + t.text + "\"";
    case Tok::Punct: return "'" + t.text + "'";
    case Tok::End: return "end of input";
    }
    // Reached only if kind holds a value outside the enumeration; the switch covers the named
    // ones.
    return "?";
}

bool isIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Decodes the string literal that starts at s[i] (the opening quote); i ends after the closing quote.
std::string lexString(const std::string& s, size_t& i, const Location& loc)
{
    std::string out;
    ++i;  // opening quote
    for (;;) {
        if (i >= s.size())
            fail(loc, "unterminated string literal");
        char c = s[i];
        if (c == '"') {
            // The doubled quote has to be tested before the closing quote, or the literal would
            // end at its first half. For """" the opening quote is skipped, the middle pair gives
            // one quote and the last one closes.
            if (i + 1 < s.size() && s[i + 1] == '"') {  // "" stands for one quote
                out += '"';
                i += 2;
                continue;
            }
            ++i;
            return out;
        }
        // A backslash that is the last character of the line is not an escape. It is stored as it
        // is, and the next turn of the loop reports the unterminated literal.
        if (c == '\\' && i + 1 < s.size()) {
            char e = s[i + 1];
            i += 2;
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case 'x': case 'X': {
                // At most two hex digits are taken, so the value fits one byte and further digits
                // are ordinary text: \x41BC gives 4 * 16 + 1 = 65, the letter A, followed by BC.
                int v = 0, n = 0;
                while (n < 2 && i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
                    char h = s[i++];
                    v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                    ++n;
                }
                if (n == 0)
                    fail(loc, "\\x without hex digits in string literal");
                out += static_cast<char>(v);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    // One to three octal digits, the first already read into e. \101 runs 1, then
                    // 8, then 65, the letter A. Three digits can exceed a byte, as in \777 = 511,
                    // which is why the range is checked here and not for \x.
                    int v = e - '0', n = 1;
                    while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
                        v = v * 8 + (s[i++] - '0');
                        ++n;
                    }
                    if (v > 255)
                        fail(loc, "octal escape out of range in string literal");
                    out += static_cast<char>(v);
                } else {
                    // An unknown escape keeps both characters, as written.
                    out += '\\';
                    out += e;
                }
            }
            continue;
        }
        out += c;
        ++i;
    }
}

// Reads a decimal or 0x number at s[i] and leaves i behind its suffix. The caller has made sure
// that s[i] is a digit. A leading zero does not mean octal: 010 is ten. Values stop at 0xFFFFFFFF,
// and a sign is never part of the token; it is a unary operator in both expression parsers.
Token lexNumber(const std::string& s, size_t& i, const Location& loc)
{
    Token t;
    t.kind = Tok::Number;
    t.loc = loc;
    size_t start = i;
    uint64_t v = 0;
    if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        size_t digits = i;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
            char h = s[i++];
            v = v * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            // Testing after every digit keeps v far below the limit of 64 bits, so a long run of
            // digits is reported instead of wrapping round to a small value.
            if (v > 0xFFFFFFFFull)
                fail(loc, "number too large: " + s.substr(start, i - start));
        }
        if (i == digits)
            fail(loc, "hex number without digits");
    } else {
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            v = v * 10 + static_cast<uint64_t>(s[i++] - '0');
            if (v > 0xFFFFFFFFull)
                fail(loc, "number too large: " + s.substr(start, i - start));
        }
    }
    // Suffix letters are accepted in any number and order and have no effect on the value, though
    // they stay in the token's text.
    while (i < s.size() && (s[i] == 'L' || s[i] == 'l' || s[i] == 'U' || s[i] == 'u'))
        ++i;
    // Catches a number that runs into a name, such as 12abc, which would otherwise split silently
    // into a number and an identifier.
    if (i < s.size() && isIdentChar(s[i]))
        fail(loc, "malformed number: " + s.substr(start, i + 1 - start));
    t.value = static_cast<int64_t>(v);
    t.text = s.substr(start, i - start);
    return t;
}

// Tokens of one logical line (comments already removed).
std::vector<Token> lexLine(const std::string& s, const Location& loc)
{
    // Macros are not touched here, so the same function serves script lines, macro bodies and
    // directive arguments. An empty or blank line gives an empty list, which is what an empty
    // #define body becomes.
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        t.loc = loc;
        if (c == '"') {
            t.kind = Tok::String;
            t.text = lexString(s, i, loc);
        } else if (c == 'L' && i + 1 < s.size() && s[i + 1] == '"') {  // wide literal: same text
            // Skips only the L; lexString expects i on the opening quote. The test has to come
            // before the identifier branch, which would otherwise take the L as a name.
            ++i;
            t.kind = Tok::String;
            t.text = lexString(s, i, loc);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t = lexNumber(s, i, loc);
        } else if (isIdentStart(c)) {
            size_t start = i;
            while (i < s.size() && isIdentChar(s[i]))
                ++i;
            t.kind = Tok::Ident;
            t.text = s.substr(start, i - start);
        } else {
            static const char* twoChar[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
            t.kind = Tok::Punct;
            t.text = std::string(1, c);
            // All operators in the table are two characters long, so at most one can match and the
            // order of the table is free. A match replaces the single character already in t.text.
            for (const char* p : twoChar)
                if (i + 1 < s.size() && s[i] == p[0] && s[i + 1] == p[1])
                    t.text = p;
            // Only the first character needs checking, because every operator in the two-character
            // table starts with one from this set. Being accepted here does not make a token
            // valid: the parser still rejects those it has no use for, such as < or ^.
            if (std::string("{}(),|&+-*/~!<>=^%").find(c) == std::string::npos)
                fail(loc, std::string("unexpected character '") + c + "'");
            // Advances by one or two, matching the operator that was chosen.
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Preprocessor

struct Macro {
    // Tokens as they were written, not expanded. Names inside are looked up when the macro is
    // used, so with #define A B followed by #define B 2, a later A still gives 2. An empty body
    // makes the name defined and expands to nothing.
    std::vector<Token> body;
};

// Works through a file line by line, with included files handled by recursion at the point of the
// #include. The token list, macro table and condition stack are shared by that recursion, so a
// macro defined in an included file is visible after the #include returns. Both references must
// outlive the object.
class Preprocessor {
public:
    Preprocessor(const FileReader& reader, std::vector<std::string>& deps) : reader_(reader), deps_(deps) {}

    // Meant for one call per object, because the token list is moved out at the end. The closing
    // End token carries the position of the last line read, so an error about a missing END points
    // at a real line.
    std::vector<Token> run(const std::string& path)
    {
        processFile(path, Location{}, 0);
        Token end;
        end.kind = Tok::End;
        end.loc = lastLoc_;
        tokens_.push_back(end);
        return std::move(tokens_);
    }

    const std::map<std::string, Macro>& macros() const { return macros_; }

private:
    // One entry per open #if, #ifdef or #ifndef, innermost last. taken is kept apart from active
    // so that a later #elif or #else knows an earlier branch was chosen even though that branch is
    // no longer active.
    struct Cond {
        bool active;        // lines are taken
        bool taken;         // some branch of this #if was taken
        bool parentActive;  // the enclosing block is taken
        bool seenElse;
    };

    static std::string directoryOf(const std::string& path)
    {
        // The slash stays in the result so that a file name can be appended directly: a/b.rc gives
        // a/, and b.rc gives an empty string, leaving the name relative as it was.
        size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    static bool isHeader(const std::string& path)
    {
        std::string p = upper(path);
        auto ends = [&](const char* e) {
            std::string ext(e);
            // The size test must come first, since the subtraction would wrap round for a path
            // shorter than the extension.
            return p.size() >= ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0;
        };
        return ends(".H") || ends(".HPP") || ends(".HH");
    }

    // Removes comments, keeping line breaks; string and character literals are left alone.
    static std::string stripComments(const std::string& text, bool header)
    {
        std::string out;
        out.reserve(text.size());
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            // Literals are copied through so that // inside quotes, as in a web address, is not
            // taken for a comment. The apostrophe opens a literal only in headers; in a script it
            // is plain text and must not hide a comment that follows.
            if (c == '"' || (header && c == '\'')) {
                char q = c;
                out += c;
                ++i;
                // Stops at the line break even without a closing quote, so a stray quote affects
                // one line and not the rest of the file. The line break itself is left for the
                // outer loop to copy.
                while (i < text.size() && text[i] != '\n') {
                    out += text[i];
                    // Copies an escaped character together with its backslash, so \" does not end
                    // the literal. A doubled quote needs no such care: it closes one literal and
                    // opens the next, and the same text comes out.
                    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                        out += text[i + 1];
                        i += 2;
                        continue;
                    }
                    if (text[i] == q) {
                        ++i;
                        break;
                    }
                    ++i;
                }
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                while (i < text.size() && text[i] != '\n')
                    ++i;
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
                i += 2;
                // A block comment becomes a space, so the words on its two sides do not join into
                // one token.
                out += ' ';
                while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
                    // Line breaks inside the comment are kept, or the line numbers of everything
                    // below would be too small.
                    if (text[i] == '\n')
                        out += '\n';
                    ++i;
                }
                // Steps over the closing mark. If the text ended first, i is already at the end
                // and must not go past it.
                i = i < text.size() ? i + 2 : i;
                continue;
            }
            out += c;
            ++i;
        }
        return out;
    }

    // Looking at the innermost entry is enough, because its active flag was combined with the
    // state of the enclosing block when it was set.
    bool active() const { return conds_.empty() || conds_.back().active; }

    // Reads one file and feeds its lines to directive() or to the token list. from is the position
    // of the #include and is used only in messages; depth is 0 for the main script.
    void processFile(const std::string& path, const Location& from, int depth)
    {
        // Ends a file that includes itself, directly or through others, before the recursion
        // exhausts the stack.
        if (depth > 32)
            fail(from, "#include nested too deeply at " + path);
        std::string text;
        if (!reader_(path, text)) {
            // The main script has no #include to point at, so its message is built without a
            // position.
            if (depth == 0)
                throw CompileError{path + ": cannot read file"};
            fail(from, "cannot open include file \"" + path + "\"");
        }
        // Recorded only once the file has been read, in reading order. A file included twice is
        // listed twice.
        deps_.push_back(path);
        auto fileName = std::make_shared<const std::string>(path);
        const bool header = isHeader(path);
        // Conditions opened in this file must also be closed in it; the depth is compared again at
        // the end.
        const size_t condDepth = conds_.size();
        std::string clean = stripComments(text, header);

        std::istringstream lines(clean);
        std::string line;
        int lineNo = 0;
        while (std::getline(lines, line)) {
            ++lineNo;
            // Fixed before continuation lines are joined, so the whole logical line reports the
            // number of its first physical line, while lineNo goes on counting and keeps later
            // lines right.
            Location loc{fileName, lineNo};
            // Has to happen before the test for a trailing backslash. With \r\n endings the \r
            // would be the last character and the continuation would be missed.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Continuation lines join the directive or statement they continue.
            while (!line.empty() && line.back() == '\\') {
                line.pop_back();
                std::string next;
                if (!std::getline(lines, next))
                    break;
                ++lineNo;
                if (!next.empty() && next.back() == '\r')
                    next.pop_back();
                line += next;
            }
            lastLoc_ = loc;
            size_t first = line.find_first_not_of(" \t");
            // Directives are passed on even in headers and in skipped blocks. directive() has to
            // see a skipped #else or #endif, or the block could never end.
            if (first != std::string::npos && line[first] == '#') {
                directive(line.substr(first + 1), loc, path, depth);
                continue;
            }
            if (header || !active())
                continue;
            std::vector<Token> toks = lexLine(line, loc);
            // The expansion starts with an empty set of names in use, since macros nest within one
            // token and not across the line.
            for (Token& t : toks)
                expand(t, 0, {});
        }
        if (conds_.size() != condDepth)
            fail(Location{fileName, lineNo}, "missing #endif");
    }

    // Appends t to the output, replacing a macro name by its body.
    void expand(const Token& t, int depth, std::set<std::string> using_)
    {
        // Only identifiers are candidates, so a macro name inside a quoted string stays text.
        if (t.kind == Tok::Ident) {
            auto it = macros_.find(t.text);
            // A name already being expanded is passed through as it is, as in C. With #define A A
            // the token A reaches the output once instead of recursing without end.
            if (it != macros_.end() && !using_.count(t.text)) {
                if (depth > 64)
                    fail(t.loc, "macro " + t.text + " expands too deeply");
                // using_ is a copy for this branch only. Two uses of the same macro side by side
                // in a body are therefore both expanded; only a use inside its own expansion is
                // blocked.
                using_.insert(t.text);
                for (Token b : it->second.body) {
                    // Tokens take the position where the macro is used, not where it was defined.
                    // Messages then point at the script line, and Parser::binary resolves a file
                    // name that came from a macro against the directory of that line's file.
                    b.loc = t.loc;
                    expand(b, depth + 1, using_);
                }
                return;
            }
        }
        tokens_.push_back(t);
    }

    // body is the line after the #. The conditional directives come first and work in skipped
    // blocks too; everything after the active() test below applies only to lines that are taken.
    void directive(const std::string& body, const Location& loc, const std::string& path, int depth)
    {
        size_t i = 0;
        // Allows spaces between the # and the word, as in "#  define".
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i])))
            ++i;
        size_t start = i;
        while (i < body.size() && isIdentChar(body[i]))
            ++i;
        std::string name = body.substr(start, i - start);
        std::string rest = body.substr(i);

        if (name == "ifdef" || name == "ifndef") {
            std::vector<Token> t = lexLine(rest, loc);
            if (t.size() != 1 || t[0].kind != Tok::Ident)
                fail(loc, "#" + name + " needs one macro name");
            bool defined = macros_.count(t[0].text) != 0;
            bool cond = name == "ifdef" ? defined : !defined;
            // Read before the push, because active() looks at the top of the stack and would
            // otherwise see the new entry.
            bool parent = active();
            conds_.push_back({parent && cond, cond, parent, false});
            return;
        }
        if (name == "if") {
            bool parent = active();
            // In a skipped block the condition is not evaluated, so an expression there that would
            // be an error does no harm. The entry is still pushed, so that the matching #endif has
            // something to close.
            bool cond = parent ? evalCondition(rest, loc) : false;
            conds_.push_back({parent && cond, cond, parent, false});
            return;
        }
        if (name == "elif") {
            // An #elif after #else is refused with the same message as one without an #if.
            if (conds_.empty() || conds_.back().seenElse)
                fail(loc, "#elif without #if");
            Cond& c = conds_.back();
            // Evaluated only if no earlier branch was taken. For #if 1, #elif 1, the second
            // condition is not even looked at, and c.active becomes false.
            bool cond = (c.parentActive && !c.taken) ? evalCondition(rest, loc) : false;
            c.active = c.parentActive && !c.taken && cond;
            c.taken = c.taken || cond;
            return;
        }
        if (name == "else") {
            if (conds_.empty() || conds_.back().seenElse)
                fail(loc, "#else without #if");
            Cond& c = conds_.back();
            c.active = c.parentActive && !c.taken;
            // After #else nothing more can be chosen; seenElse then makes a further #elif or #else
            // an error.
            c.taken = true;
            c.seenElse = true;
            return;
        }
        if (name == "endif") {
            if (conds_.empty())
                fail(loc, "#endif without #if");
            conds_.pop_back();
            return;
        }
        // From here on a directive has effects, so it must not run in a skipped block. Unknown
        // directives also end here or fall off the end without an error.
        if (!active())
            return;
        if (name == "include") {
            std::vector<Token> t;
            size_t lt = rest.find('<');
            std::string file;
            bool angle = false;
            // The form with angle brackets is recognised only when there is no quote in the line,
            // so "a<b.h" in quotes is still an ordinary name.
            if (lt != std::string::npos && rest.find('"') == std::string::npos) {
                size_t gt = rest.find('>', lt);
                if (gt == std::string::npos)
                    fail(loc, "#include <...> not closed");
                file = rest.substr(lt + 1, gt - lt - 1);
                angle = true;
            } else {
                t = lexLine(rest, loc);
                if (t.size() != 1 || t[0].kind != Tok::String)
                    fail(loc, "#include needs a file name in quotes");
                file = t[0].text;
            }
            // Names are relative to the directory of the file that holds the #include, not to the
            // main script: sub/x.rc including "y.h" reads sub/y.h. A leading slash makes the path
            // stand alone.
            std::string full = (!file.empty() && file[0] == '/') ? file : directoryOf(path) + file;
            if (angle) {
                // System headers of other platforms are not used: the compiler knows the constants.
                std::string probe;
                // Only tests whether the file can be read; the contents are dropped and
                // processFile reads it again. A miss is ignored here, whereas processFile would
                // fail.
                if (!reader_(full, probe))
                    return;
            }
            processFile(full, loc, depth + 1);
            return;
        }
        if (name == "define") {
            size_t j = 0;
            while (j < rest.size() && std::isspace(static_cast<unsigned char>(rest[j])))
                ++j;
            size_t ns = j;
            while (j < rest.size() && isIdentChar(rest[j]))
                ++j;
            std::string macro = rest.substr(ns, j - ns);
            if (macro.empty() || !isIdentStart(macro[0]))
                fail(loc, "#define needs a macro name");
            // The bracket must follow the name directly to count as a parameter list. "#define
            // X(a) a" is ignored and X stays undefined, while "#define X (1)" has a space and gets
            // the body ( 1 ).
            if (j < rest.size() && rest[j] == '(')
                return;  // function-like macros are not used by scripts
            Macro m;
            m.body = lexLine(rest.substr(j), loc);
            // A second definition replaces the first without a message.
            macros_[macro] = std::move(m);
            return;
        }
        if (name == "undef") {
            std::vector<Token> t = lexLine(rest, loc);
            if (t.size() != 1 || t[0].kind != Tok::Ident)
                fail(loc, "#undef needs one macro name");
            // Removing a name that is not defined does nothing, as erase by key allows.
            macros_.erase(t[0].text);
            return;
        }
        if (name == "error")
            fail(loc, "#error" + rest);
        // #pragma, #line and the like have no meaning here.
    }

    // #if condition: integers, macro names, defined(NAME), ! ~ - unary, * / % + - << >> < > <= >= == != & ^ | && ||.
    bool evalCondition(const std::string& text, const Location& loc)
    {
        std::vector<Token> raw = lexLine(text, loc);
        std::vector<Token> toks;
        for (size_t k = 0; k < raw.size(); ++k) {
            // defined has to be resolved on the raw tokens. Once macros are expanded, the name it
            // asks about would have been replaced by its body.
            if (raw[k].kind == Tok::Ident && raw[k].text == "defined") {
                bool paren = k + 1 < raw.size() && raw[k + 1].text == "(";
                size_t n = k + (paren ? 2 : 1);
                if (n >= raw.size() || raw[n].kind != Tok::Ident)
                    fail(loc, "defined needs a macro name");
                Token v;
                v.kind = Tok::Number;
                v.value = macros_.count(raw[n].text) ? 1 : 0;
                v.text = std::to_string(v.value);
                v.loc = loc;
                toks.push_back(v);
                // Moves k onto the name, and below onto the closing bracket, so that the loop's
                // own increment continues behind the construct. For defined(X) with X = 3,
                // "defined(X) && X > 2" becomes 1 && 3 > 2, which is true.
                k = n;
                if (paren) {
                    if (k + 1 >= raw.size() || raw[k + 1].text != ")")
                        fail(loc, "defined( without ')'");
                    ++k;
                }
                continue;
            }
            expandInto(raw[k], toks, 0, {});
        }
        size_t pos = 0;
        int64_t v = condExpr(toks, pos, loc, 0);
        // condExpr stops at the first token it cannot use as an operator, so leftovers such as a
        // second number have to be reported here.
        if (pos != toks.size())
            fail(loc, "unexpected " + describe(toks[pos]) + " in #if");
        return v != 0;
    }

    // The counterpart of expand() for #if, writing to a local list. It differs at the end: a name
    // that cannot be expanded, whether unknown, already in use or nested 64 deep, becomes the
    // number 0 instead of staying a name. The parser's built-in constants are not consulted, so
    // they count as 0 here too.
    void expandInto(const Token& t, std::vector<Token>& out, int depth, std::set<std::string> using_)
    {
        if (t.kind == Tok::Ident) {
            auto it = macros_.find(t.text);
            if (it != macros_.end() && !using_.count(t.text) && depth < 64) {
                using_.insert(t.text);
                for (const Token& b : it->second.body)
                    expandInto(b, out, depth + 1, using_);
                return;
            }
            Token zero = t;  // an unknown name in #if counts as 0
            zero.kind = Tok::Number;
            zero.value = 0;
            out.push_back(zero);
            return;
        }
        out.push_back(t);
    }

    // A higher number binds tighter. 0 means the token is not a binary operator, for example a
    // closing bracket, and ends the expression in condExpr.
    static int precedence(const std::string& op)
    {
        if (op == "||") return 1;
        if (op == "&&") return 2;
        if (op == "|") return 3;
        if (op == "^") return 4;
        if (op == "&") return 5;
        if (op == "==" || op == "!=") return 6;
        if (op == "<" || op == ">" || op == "<=" || op == ">=") return 7;
        if (op == "<<" || op == ">>") return 8;
        if (op == "+" || op == "-") return 9;
        if (op == "*" || op == "/" || op == "%") return 10;
        return 0;
    }

    int64_t condUnary(const std::vector<Token>& t, size_t& pos, const Location& loc)
    {
        if (pos >= t.size())
            fail(loc, "incomplete #if expression");
        const Token& k = t[pos];
        if (k.kind == Tok::Punct && (k.text == "!" || k.text == "~" || k.text == "-" || k.text == "+")) {
            ++pos;
            // Calls itself for the operand, so prefixes can be stacked: !!5 gives !(!5) = 1.
            int64_t v = condUnary(t, pos, loc);
            return k.text == "!" ? !v : k.text == "~" ? ~v : k.text == "-" ? -v : v;
        }
        if (k.kind == Tok::Punct && k.text == "(") {
            ++pos;
            // Starts again at level 0, so any operator is allowed inside brackets.
            int64_t v = condExpr(t, pos, loc, 0);
            if (pos >= t.size() || t[pos].text != ")")
                fail(loc, "missing ')' in #if");
            ++pos;
            return v;
        }
        if (k.kind == Tok::Number) {
            ++pos;
            return k.value;
        }
        fail(loc, "unexpected " + describe(k) + " in #if");
    }

    // Precedence climbing: takes one operand, then goes on as long as the next operator binds
    // tighter than minPrec. The caller starts with 0, which lets in every operator. pos is shared
    // by the recursion and ends behind the last token used.
    int64_t condExpr(const std::vector<Token>& t, size_t& pos, const Location& loc, int minPrec)
    {
        int64_t lhs = condUnary(t, pos, loc);
        while (pos < t.size() && t[pos].kind == Tok::Punct) {
            const std::string op = t[pos].text;
            // The operator text was copied, and the level looked up, before pos moves on; both are
            // needed again after the right operand has been read.
            int p = precedence(op);
            if (p == 0 || p <= minPrec)
                break;
            ++pos;
            // Passing p itself makes equal operators group to the left. In 10 - 4 - 3 the inner
            // call stops at the second minus, so lhs is 6 and then 3. In 1 + 2 * 3 the * has level
            // 10 against 9, so the inner call takes it and returns 6.
            int64_t rhs = condExpr(t, pos, loc, p);
            if ((op == "/" || op == "%") && rhs == 0)
                fail(loc, "division by zero in #if");
            if (op == "||") lhs = lhs || rhs;
            else if (op == "&&") lhs = lhs && rhs;
            else if (op == "|") lhs |= rhs;
            else if (op == "^") lhs ^= rhs;
            else if (op == "&") lhs &= rhs;
            else if (op == "==") lhs = lhs == rhs;
            else if (op == "!=") lhs = lhs != rhs;
            else if (op == "<") lhs = lhs < rhs;
            else if (op == ">") lhs = lhs > rhs;
            else if (op == "<=") lhs = lhs <= rhs;
            else if (op == ">=") lhs = lhs >= rhs;
            else if (op == "<<") lhs <<= (rhs & 63);
            else if (op == ">>") lhs >>= (rhs & 63);
            else if (op == "+") lhs += rhs;
            else if (op == "-") lhs -= rhs;
            else if (op == "*") lhs *= rhs;
            else if (op == "/") lhs /= rhs;
            else lhs %= rhs;
        }
        return lhs;
    }

    // A reference, so the caller's reader must live as long as this object. compile() keeps it
    // alive for both stages.
    const FileReader& reader_;
    std::vector<std::string>& deps_;
    std::vector<Token> tokens_;
    std::map<std::string, Macro> macros_;
    std::vector<Cond> conds_;
    // Position of the last logical line read from any file, used for the End token.
    Location lastLoc_;
};

// ---------------------------------------------------------------------------------------------
// Parser

constexpr uint32_t kChildVisible = 0x40000000u | 0x10000000u;  // WS_CHILD | WS_VISIBLE

// One row per control keyword that shares the common layout: optional text, id, position and size,
// then optional styles. ICON and CONTROL order their operands differently and are handled by hand
// in Parser::control.
struct ControlKind {
    const char* keyword;
    const char* className;
    uint32_t defaults;  // besides WS_CHILD | WS_VISIBLE
    bool hasText;
};

// Default styles of the control keywords, as a resource compiler combines them.
constexpr uint32_t WS_GROUP_ = 0x00020000, WS_TABSTOP_ = 0x00010000, WS_BORDER_ = 0x00800000;
// Looked up by exact match on the capitalised keyword, so the order of rows is free. With
// kChildVisible added, a PUSHBUTTON starts as 0x50000000 | 0x00010000 = 0x50010000. Rows with
// hasText false begin with the id, so a string there is an error.
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "STATIC", 0x0000 | WS_GROUP_, true},
    {"RTEXT", "STATIC", 0x0002 | WS_GROUP_, true},
    {"CTEXT", "STATIC", 0x0001 | WS_GROUP_, true},
    {"PUSHBUTTON", "BUTTON", 0x0000 | WS_TABSTOP_, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x0001 | WS_TABSTOP_, true},
    {"CHECKBOX", "BUTTON", 0x0002 | WS_TABSTOP_, true},
    {"AUTOCHECKBOX", "BUTTON", 0x0003 | WS_TABSTOP_, true},
    {"RADIOBUTTON", "BUTTON", 0x0004 | WS_TABSTOP_, true},
    {"STATE3", "BUTTON", 0x0005 | WS_TABSTOP_, true},
    {"AUTO3STATE", "BUTTON", 0x0006 | WS_TABSTOP_, true},
    {"GROUPBOX", "BUTTON", 0x0007, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x0009 | WS_TABSTOP_, true},
    {"PUSHBOX", "BUTTON", 0x000A | WS_TABSTOP_, true},
    {"EDITTEXT", "EDIT", 0x0000 | WS_BORDER_ | WS_TABSTOP_, false},
    {"LISTBOX", "LISTBOX", 0x0001 | WS_BORDER_, false},
    {"COMBOBOX", "COMBOBOX", 0x0001 | WS_TABSTOP_, false},
    {"SCROLLBAR", "SCROLLBAR", 0x0000, false},
};

// Words allowed between a resource type and its contents. They are skipped and leave no trace in
// the module.
const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                      "PURE", "IMPURE", "SHARED", "NONSHARED"};

// Recursive descent over the finished token list, with pos_ as the only cursor. The list is not
// changed after construction, so references returned by peek() and next() stay valid while the
// parser moves on. It must not be empty and must end in an End token, which peek() and next()
// depend on.
class Parser {
public:
    Parser(std::vector<Token> tokens, const FileReader& reader, std::vector<std::string>& deps)
        : t_(std::move(tokens)), reader_(reader), deps_(deps)
    {
    }

    // Reads statements until the End token. The module is moved out, so a parser is good for one
    // call.
    ResourceModule parse()
    {
        while (peek().kind != Tok::End)
            statement();
        return std::move(m_);
    }

private:
    // -- token helpers
    const Token& peek(size_t ahead = 0) const
    {
        size_t i = pos_ + ahead;
        // Past the end the closing End token is returned again, so looking ahead needs no bounds
        // test.
        return i < t_.size() ? t_[i] : t_.back();
    }
    const Token& next()
    {
        const Token& t = peek();
        // The cursor never leaves the End token. A loop that waits for END must therefore test for
        // Tok::End itself, or it would see the same token for ever.
        if (pos_ < t_.size() - 1)
            ++pos_;
        return t;
    }
    // Only the token is capitalised, so kw has to be given in capitals. Quoted text does not
    // match: the string "BEGIN" is not a BEGIN.
    bool isKeyword(const Token& t, const char* kw) const { return t.kind == Tok::Ident && upper(t.text) == kw; }
    bool isPunct(const Token& t, const char* p) const { return t.kind == Tok::Punct && t.text == p; }
    bool isBegin(const Token& t) const { return isKeyword(t, "BEGIN") || isPunct(t, "{"); }
    bool isEnd(const Token& t) const { return isKeyword(t, "END") || isPunct(t, "}"); }

    void expectComma(const char* after)
    {
        if (!isPunct(peek(), ","))
            fail(peek().loc, std::string("expected ',' after ") + after + ", found " + describe(peek()));
        next();
    }
    bool optionalComma()
    {
        if (isPunct(peek(), ",")) {
            next();
            return true;
        }
        return false;
    }
    void expectBegin(const char* what)
    {
        if (!isBegin(peek()))
            fail(peek().loc, std::string("expected BEGIN of ") + what + ", found " + describe(peek()));
        next();
    }
    std::string expectString(const char* what)
    {
        if (peek().kind != Tok::String)
            fail(peek().loc, std::string("expected ") + what + " in quotes, found " + describe(peek()));
        std::string s = next().text;
        // Joining happens wherever this helper is used, so "ab" "cd" is one text abcd. It is
        // unambiguous in a STRINGTABLE because the next entry starts with its id. Accelerator keys
        // read their string without this helper.
        while (peek().kind == Tok::String)  // adjacent literals join
            s += next().text;
        return s;
    }
    // Skips any number of the option words in any order, and none is fine too.
    void skipMemoryOptions()
    {
        for (;;) {
            bool found = false;
            for (const char* o : kMemoryOptions)
                if (isKeyword(peek(), o))
                    found = true;
            if (!found)
                return;
            next();
        }
    }

    // -- expressions
    int64_t primary()
    {
        const Token& t = next();
        if (t.kind == Tok::Number)
            return t.value;
        if (t.kind == Tok::Ident) {
            int64_t v = 0;
            // Macros were replaced before parsing, so a name still present here can only be one of
            // the built-in constants or an error.
            if (builtinConstant(t.text, v))
                return v;
            fail(t.loc, "undefined symbol " + t.text);
        }
        if (isPunct(t, "(")) {
            int64_t v = expr();
            if (!isPunct(peek(), ")"))
                fail(peek().loc, "expected ')', found " + describe(peek()));
            next();
            return v;
        }
        fail(t.loc, "expected a number or symbol, found " + describe(t));
    }
    int64_t unary()
    {
        if (isPunct(peek(), "-")) {
            next();
            return -unary();
        }
        if (isPunct(peek(), "+")) {
            next();
            return unary();
        }
        // In an ordinary expression NOT is the bitwise complement, the same as ~. Style words
        // treat it differently; see styleExpr.
        if (isPunct(peek(), "~") || isKeyword(peek(), "NOT")) {
            next();
            return ~unary();
        }
        return primary();
    }
    int64_t mulExpr()
    {
        int64_t v = unary();
        while (isPunct(peek(), "*") || isPunct(peek(), "/")) {
            bool mul = next().text == "*";
            // Taken after the operator was consumed, so a division by zero is reported at the
            // divisor.
            const Location loc = peek().loc;
            int64_t r = unary();
            if (!mul && r == 0)
                fail(loc, "division by zero");
            v = mul ? v * r : v / r;
        }
        return v;
    }
    int64_t addExpr()
    {
        int64_t v = mulExpr();
        while (isPunct(peek(), "+") || isPunct(peek(), "-")) {
            bool add = next().text == "+";
            int64_t r = mulExpr();
            v = add ? v + r : v - r;
        }
        return v;
    }
    // The levels nest from loosest to tightest as |, &, + and -, * and /, then the unary signs.
    // For 1 | 2 + 4 & 6 the sum 6 is taken first, then 6 & 6 = 6, then 1 | 6 = 7.
    int64_t andExpr()
    {
        int64_t v = addExpr();
        while (isPunct(peek(), "&")) {
            next();
            v &= addExpr();
        }
        return v;
    }
    int64_t expr()
    {
        int64_t v = andExpr();
        while (isPunct(peek(), "|")) {
            next();
            v |= andExpr();
        }
        return v;
    }
    // what names the value in the error message. The position is saved first, because after expr()
    // the cursor is already behind the value.
    int intExpr(const char* what)
    {
        const Location loc = peek().loc;
        int64_t v = expr();
        // Accepts the signed and the unsigned 32-bit range together, so both -1 and 0xFFFFFFFF are
        // allowed.
        if (v < -2147483648LL || v > 0xFFFFFFFFLL)
            fail(loc, std::string(what) + " out of range");
        // Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF becomes -1, and small values
        // are unchanged.
        return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
    // A style word: the terms are or-ed into start, a term after NOT removes its bits from
    // everything gathered so far (the keyword's defaults included).
    uint32_t styleExpr(uint32_t start)
    {
        // Terms act from left to right, so a bit set after its NOT is set again. An LTEXT starts
        // at 0x50020000; NOT 0x10000000 gives 0x40020000, the same control without the visible
        // bit.
        uint32_t acc = start;
        for (;;) {
            if (isKeyword(peek(), "NOT")) {
                next();
                // NOT applies to one operand only, so the | that follows goes on to the next term.
                acc &= ~static_cast<uint32_t>(unary());
            } else {
                // Uses andExpr and not expr, which would swallow the following | and with it a NOT
                // that has to clear bits.
                acc |= static_cast<uint32_t>(andExpr());
            }
            if (!isPunct(peek(), "|"))
                return acc;
            next();
        }
    }

    // -- resource names
    std::string resourceName()
    {
        const Token& t = next();
        // Numbers are rewritten in decimal, so 0x10 and 16 are the same name. Identifiers and
        // strings keep their spelling, and names that differ in case are different resources. A
        // symbolic id has already been replaced by its number when this runs.
        if (t.kind == Tok::Number)
            return std::to_string(t.value);
        if (t.kind == Tok::Ident || t.kind == Tok::String)
            return t.text;
        fail(t.loc, "expected a resource name or number, found " + describe(t));
    }

    template <class Map>
    void checkNew(Map& map, const std::string& name, const char* type, const Location& loc)
    {
        // Looks in the map of one resource type, so a menu and a dialog may share a name. The
        // position is remembered under type and name together for the same reason. It is called
        // before the body is parsed, so a duplicate is reported at its head.
        if (map.count(name))
            fail(loc, std::string("duplicate ") + type + " " + name + " (first at " + where(firstSeen_[type + name]) + ")");
        firstSeen_[type + name] = loc;
    }

    // -- statements
    void statement()
    {
        const Token& head = peek();
        // STRINGTABLE and LANGUAGE have no name in front, so they are tested before the general
        // form "name TYPE ...", and cannot themselves serve as unquoted resource names in capitals
        // or small letters.
        if (isKeyword(head, "STRINGTABLE")) {
            next();
            stringTable();
            return;
        }
        if (isKeyword(head, "LANGUAGE")) {
            // The two numbers are parsed to check the syntax and then dropped; resources are not
            // kept apart by language.
            next();
            expr();
            expectComma("LANGUAGE");
            expr();
            return;
        }
        if (head.kind != Tok::Ident && head.kind != Tok::Number && head.kind != Tok::String)
            fail(head.loc, "expected a resource statement, found " + describe(head));
        // Saved before the name is read, so duplicate messages point at the name.
        const Location loc = head.loc;
        std::string name = resourceName();
        const Token& type = next();
        // Left empty for a token that is not a word, which matches no type below and ends in the
        // unknown type message.
        std::string kw = type.kind == Tok::Ident ? upper(type.text) : std::string();
        if (kw == "DIALOG" || kw == "DIALOGEX")
            dialog(name, kw == "DIALOGEX", loc);
        else if (kw == "MENU")
            menu(name, loc);
        else if (kw == "ACCELERATORS")
            accelerators(name, loc);
        else if (kw == "BITMAP")
            binary(name, m_.bitmaps, "BITMAP", loc);
        else if (kw == "ICON")
            binary(name, m_.icons, "ICON", loc);
        else
            fail(type.loc, "unknown resource type " + describe(type) + " for " + name);
    }

    void stringTable()
    {
        skipMemoryOptions();
        while (isKeyword(peek(), "LANGUAGE") || isKeyword(peek(), "CHARACTERISTICS") || isKeyword(peek(), "VERSION")) {
            // Remembers which word was read, because only LANGUAGE has a second number.
            bool language = isKeyword(next(), "LANGUAGE");
            expr();
            if (language) {
                expectComma("LANGUAGE");
                expr();
            }
        }
        expectBegin("STRINGTABLE");
        while (!isEnd(peek())) {
            if (peek().kind == Tok::End)
                fail(peek().loc, "STRINGTABLE without END");
            const Location loc = peek().loc;
            int64_t id = expr();
            // Checked on the 64-bit value, before the narrowing to int below.
            if (id < 0 || id > 65535)
                fail(loc, "string id " + std::to_string(id) + " out of range 0 to 65535");
            // Both "1, "text"" and "1 "text"" are accepted.
            optionalComma();
            std::string text = expectString("string");
            auto key = static_cast<int>(id);
            // Ids are unique across the whole script and not just within one table, since the
            // tables fill one map. stringSeen_ holds the position of the first use for the
            // message.
            if (m_.strings.count(key))
                fail(loc, "duplicate string id " + std::to_string(id) + " (first at " + where(stringSeen_[key]) + ")");
            stringSeen_[key] = loc;
            m_.strings.emplace(key, std::move(text));
        }
        next();
    }

    // Fills a local template and adds it to the module only after END. The statements before BEGIN
    // may come in any order; a repeated STYLE replaces the earlier one.
    void dialog(const std::string& name, bool ex, const Location& loc)
    {
        checkNew(m_.dialogs, name, "DIALOG", loc);
        DialogTemplate d;
        d.name = name;
        skipMemoryOptions();
        d.x = intExpr("dialog x");
        expectComma("dialog x");
        d.y = intExpr("dialog y");
        expectComma("dialog y");
        d.cx = intExpr("dialog width");
        expectComma("dialog width");
        d.cy = intExpr("dialog height");
        // Only DIALOGEX has this value, and it is dropped. After a plain DIALOG the comma stays
        // and is reported as an unknown statement.
        if (ex && optionalComma())
            expr();  // help id
        bool haveStyle = false, haveCaption = false, haveFont = false;
        uint32_t style = 0;
        while (!isBegin(peek())) {
            const Token& s = next();
            std::string kw = s.kind == Tok::Ident ? upper(s.text) : std::string();
            if (kw == "STYLE") {
                style = styleExpr(0);
                haveStyle = true;
            } else if (kw == "EXSTYLE") {
                d.exStyle = styleExpr(0);
            } else if (kw == "CAPTION") {
                d.caption = expectString("caption");
                haveCaption = true;
            } else if (kw == "FONT") {
                d.fontPointSize = intExpr("font size");
                expectComma("font size");
                d.fontName = expectString("font name");
                // The extra font values exist only in DIALOGEX; they are read in any number and
                // ignored.
                if (ex)
                    while (optionalComma())
                        expr();  // weight, italic, character set
                haveFont = true;
            } else if (kw == "CLASS") {
                // A class may be quoted, in which case adjacent strings join, or given as a name
                // or number.
                d.className = peek().kind == Tok::String ? expectString("class") : resourceName();
            } else if (kw == "MENU") {
                d.menu = resourceName();
            } else if (kw == "LANGUAGE") {
                expr();
                expectComma("LANGUAGE");
                expr();
            } else if (kw == "CHARACTERISTICS" || kw == "VERSION") {
                expr();
            } else if (s.kind == Tok::End) {
                fail(s.loc, "DIALOG " + name + " without BEGIN");
            } else {
                fail(s.loc, "unknown dialog statement " + describe(s) + " in " + name);
            }
        }
        next();  // BEGIN
        // The implied bits are added after the loop, so CAPTION and FONT have their effect whether
        // they stand before or after STYLE. A dialog without STYLE gets 0x80880000; a caption
        // makes it 0x80C80000, and a font 0x80C80040.
        if (!haveStyle)
            style = 0x80000000u | 0x00800000u | 0x00080000u;  // WS_POPUP | WS_BORDER | WS_SYSMENU
        if (haveCaption)
            style |= 0x00C00000u;  // WS_CAPTION
        if (haveFont)
            style |= 0x0040u;  // DS_SETFONT
        d.style = style;
        while (!isEnd(peek())) {
            if (peek().kind == Tok::End)
                fail(peek().loc, "DIALOG " + name + " without END");
            // control() consumes at least one token or throws, so the loop always moves on.
            d.controls.push_back(control(ex));
        }
        next();
        m_.dialogs.emplace(name, std::move(d));
    }

    // Reads x and y, and with size also the width and height. No comma is consumed after the last
    // value, so the caller can see whether more operands follow.
    void position(ControlTemplate& c, bool size)
    {
        c.x = intExpr("control x");
        expectComma("control x");
        c.y = intExpr("control y");
        if (!size)
            return;
        expectComma("control y");
        c.cx = intExpr("control width");
        expectComma("control width");
        c.cy = intExpr("control height");
    }

    // The text of CONTROL and ICON: a string, or a name or number (icon and bitmap statics).
    std::string controlText()
    {
        if (peek().kind == Tok::String)
            return expectString("control text");
        // A number or name is stored as text, so an icon id of 101 becomes "101".
        if (peek().kind == Tok::Number || peek().kind == Tok::Ident)
            return resourceName();
        fail(peek().loc, "expected control text, found " + describe(peek()));
    }

    // Reads one control line. ex is true inside DIALOGEX, which allows a help id after the
    // extended style; that value is read and dropped.
    ControlTemplate control(bool ex)
    {
        const Token& head = next();
        std::string kw = head.kind == Tok::Ident ? upper(head.text) : std::string();
        ControlTemplate c;
        c.kind = kw;
        // Optional end of a control line: style, extended style, help id, each possible only after
        // the one before. The style starts from the defaults, so a script can take a default away
        // with NOT, while the extended style starts from 0.
        auto trailing = [&](uint32_t defaults) {
            c.style = defaults;
            if (optionalComma()) {
                c.style = styleExpr(defaults);
                if (optionalComma()) {
                    c.exStyle = styleExpr(0);
                    if (ex && optionalComma())
                        expr();  // help id
                }
            }
        };
        for (const ControlKind& k : kControlKinds) {
            if (kw != k.keyword)
                continue;
            c.className = k.className;
            if (k.hasText) {
                c.text = expectString("control text");
                expectComma("control text");
            }
            c.id = intExpr("control id");
            expectComma("control id");
            position(c, true);
            trailing(kChildVisible | k.defaults);
            return c;
        }
        if (kw == "ICON") {
            c.className = "STATIC";
            c.text = controlText();
            expectComma("icon name");
            c.id = intExpr("control id");
            expectComma("control id");
            // Width and height are optional for ICON, so only x and y are read here. If a comma
            // follows, both sizes are required. Without one, the template's initial size values
            // are left as they are.
            position(c, false);
            c.style = kChildVisible | 0x0003u;  // SS_ICON
            if (optionalComma()) {
                c.cx = intExpr("control width");
                expectComma("control width");
                c.cy = intExpr("control height");
                // Passes the style set above as the starting point, so a style given in the script
                // is added to it, not put in its place.
                trailing(c.style);
            }
            return c;
        }
        if (kw == "CONTROL") {
            c.text = controlText();
            expectComma("control text");
            c.id = intExpr("control id");
            expectComma("control id");
            // The class is kept as written and is not compared with the keyword table, so no
            // default styles of a button or edit field are added.
            if (peek().kind == Tok::String || peek().kind == Tok::Ident)
                c.className = next().text;
            else
                fail(peek().loc, "expected a control class, found " + describe(peek()));
            expectComma("control class");
            // In CONTROL the style comes before the position and is required, unlike in the
            // keyword forms. The child and visible bits are still implied and can be removed with
            // NOT.
            c.style = styleExpr(kChildVisible);
            expectComma("control style");
            position(c, true);
            if (optionalComma()) {
                c.exStyle = styleExpr(0);
                if (ex && optionalComma())
                    expr();
            }
            return c;
        }
        fail(head.loc, "unknown control " + describe(head));
    }

    // Reads options with or without commas between them and returns their combined flags. It stops
    // at the first word that is not an option, which then belongs to the next item or is the BEGIN
    // of a popup.
    uint32_t menuFlags(bool popup)
    {
        uint32_t flags = 0;
        for (;;) {
            size_t save = pos_;
            bool comma = optionalComma();
            const Token& t = peek();
            std::string kw = t.kind == Tok::Ident ? upper(t.text) : std::string();
            uint32_t f = 0;
            if (kw == "GRAYED") f = platform::res::MF_GRAYED_;
            else if (kw == "INACTIVE") f = platform::res::MF_DISABLED_;
            else if (kw == "CHECKED") f = platform::res::MF_CHECKED_;
            else if (kw == "MENUBARBREAK") f = platform::res::MF_MENUBARBREAK_;
            else if (kw == "MENUBREAK") f = platform::res::MF_MENUBREAK_;
            else if (kw == "HELP") f = platform::res::MF_HELP_;
            // 0 serves as the mark for no match, so a new option must have a flag other than 0.
            // After a comma an option is required, so an unknown word there is an error and not
            // the end of the list.
            if (f == 0) {
                if (comma)
                    fail(t.loc, std::string("unknown ") + (popup ? "POPUP" : "MENUITEM") + " option " + describe(t));
                pos_ = save;
                return flags;
            }
            next();
            flags |= f;
        }
    }

    // Reads a block from BEGIN to END, calling itself for each POPUP, so the tree of items follows
    // the nesting of the script. name is only for messages.
    std::vector<MenuItem> menuItems(const std::string& name)
    {
        std::vector<MenuItem> items;
        expectBegin("menu");
        while (!isEnd(peek())) {
            const Token& t = next();
            MenuItem item;
            if (isKeyword(t, "MENUITEM")) {
                // A separator has a flag only; its text and id keep their initial values, and no
                // options are read.
                if (isKeyword(peek(), "SEPARATOR")) {
                    next();
                    item.flags = platform::res::MF_SEPARATOR_;
                } else {
                    item.text = expectString("menu item text");
                    expectComma("menu item text");
                    item.id = intExpr("menu item id");
                    item.flags = menuFlags(false);
                }
            } else if (isKeyword(t, "POPUP")) {
                item.text = expectString("popup text");
                item.flags = platform::res::MF_POPUP_ | menuFlags(true);
                // The popup's options must be read before its items, since they stand between the
                // text and BEGIN.
                item.children = menuItems(name);
            } else if (t.kind == Tok::End) {
                fail(t.loc, "MENU " + name + " without END");
            } else {
                fail(t.loc, "expected MENUITEM or POPUP in MENU " + name + ", found " + describe(t));
            }
            items.push_back(std::move(item));
        }
        next();
        return items;
    }

    void menu(const std::string& name, const Location& loc)
    {
        checkNew(m_.menus, name, "MENU", loc);
        skipMemoryOptions();
        MenuTemplate mt;
        mt.name = name;
        mt.items = menuItems(name);
        m_.menus.emplace(name, std::move(mt));
    }

    void accelerators(const std::string& name, const Location& loc)
    {
        checkNew(m_.accelerators, name, "ACCELERATORS", loc);
        skipMemoryOptions();
        AcceleratorTable table;
        table.name = name;
        expectBegin("ACCELERATORS");
        while (!isEnd(peek())) {
            if (peek().kind == Tok::End)
                fail(peek().loc, "ACCELERATORS " + name + " without END");
            // The key is remembered with its position because several rules can be checked only
            // after the options have been read.
            const Token keyTok = peek();
            Accelerator a;
            std::string keyText;
            bool isString = keyTok.kind == Tok::String;
            // Recognises only names still present after macro expansion and spelled with a capital
            // VK_. It is used further down to demand VIRTKEY for them.
            bool isVkName = keyTok.kind == Tok::Ident && keyTok.text.rfind("VK_", 0) == 0;
            if (isString) {
                keyText = next().text;
                if (keyText.size() == 2 && keyText[0] == '^') {
                    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(keyText[1])));
                    if (c < 'A' || c > 'Z')
                        fail(keyTok.loc, "control key \"" + keyText + "\" must be ^ and a letter");
                    // Control characters are numbered from the letter: "^C" or "^c" gives 'C' -
                    // 'A' + 1 = 3.
                    a.key = c - 'A' + 1;
                } else if (keyText.size() == 1) {
                    // The cast keeps bytes above 127 positive, so they do not become negative key
                    // codes.
                    a.key = static_cast<unsigned char>(keyText[0]);
                } else {
                    // Also covers the empty string, which is why keyText[0] can be read below
                    // without a length test.
                    fail(keyTok.loc, "accelerator key \"" + keyText + "\" must be one character or ^ and a letter");
                }
            } else {
                a.key = intExpr("accelerator key");
            }
            expectComma("accelerator key");
            a.id = intExpr("accelerator id");
            bool ascii = false;
            // Every option needs a comma in front, unlike menu options. Options may come in any
            // order, so conflicts between them are judged after the loop.
            while (optionalComma()) {
                const Token& o = next();
                std::string kw = o.kind == Tok::Ident ? upper(o.text) : std::string();
                if (kw == "VIRTKEY") a.virtKey = true;
                else if (kw == "ASCII") ascii = true;
                else if (kw == "CONTROL") a.control = true;
                else if (kw == "SHIFT") a.shift = true;
                else if (kw == "ALT") a.alt = true;
                else if (kw == "NOINVERT") {}
                else fail(o.loc, "unknown accelerator option " + describe(o));
            }
            if (ascii && a.virtKey)
                fail(keyTok.loc, "accelerator is both ASCII and VIRTKEY");
            if (a.virtKey && isString) {
                if (keyText[0] == '^')
                    fail(keyTok.loc, "control key \"" + keyText + "\" cannot be a VIRTKEY");
                // A virtual key stands for the key and not the character: "a" arrives as 97 and is
                // stored as 65.
                a.key = std::toupper(a.key);  // letter keys are their capitals
            }
            // ALT is not part of this rule and may be combined with a character key.
            if (!a.virtKey && (a.control || a.shift))
                fail(keyTok.loc, "CONTROL and SHIFT need VIRTKEY (an ASCII key is a character)");
            if (!a.virtKey && isVkName)
                fail(keyTok.loc, "virtual key " + keyTok.text + " needs VIRTKEY");
            table.entries.push_back(a);
        }
        next();
        m_.accelerators.emplace(name, std::move(table));
    }

    static std::string directoryOf(const Location& loc)
    {
        // A location without a file gives an empty directory, so the name is used as it stands.
        if (!loc.file)
            return std::string();
        size_t slash = loc.file->find_last_of('/');
        return slash == std::string::npos ? std::string() : loc.file->substr(0, slash + 1);
    }

    void binary(const std::string& name, std::map<std::string, BinaryResource>& map, const char* type, const Location& loc)
    {
        checkNew(map, name, type, loc);
        skipMemoryOptions();
        // The position of the file name decides the directory, so a bitmap named in an included
        // script is found next to that script.
        const Location fileLoc = peek().loc;
        std::string file = expectString("file name");
        std::string full = (!file.empty() && file[0] == '/') ? file : directoryOf(fileLoc) + file;
        std::string bytes;
        if (!reader_(full, bytes))
            fail(fileLoc, std::string("cannot read ") + type + " file \"" + full + "\"");
        // Images count as dependencies too, in the same list as the scripts and headers.
        deps_.push_back(full);
        bool bitmap = std::string(type) == "BITMAP";
        // The length is tested first, so the signature bytes can be read without going past the
        // end of a short file.
        if (bitmap && (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M'))
            fail(fileLoc, "\"" + full + "\" is not a BMP file");
        // An icon file starts with two little-endian words, 0 and 1, where the 1 marks icons as
        // opposed to cursors.
        if (!bitmap && (bytes.size() < 22 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1 || bytes[3] != 0))
            fail(fileLoc, "\"" + full + "\" is not an ICO file");
        BinaryResource r;
        r.name = name;
        // The file is stored whole, header included; nothing is converted here.
        r.data.assign(bytes.begin(), bytes.end());
        map.emplace(name, std::move(r));
    }

    std::vector<Token> t_;
    size_t pos_ = 0;
    const FileReader& reader_;
    std::vector<std::string>& deps_;
    ResourceModule m_;
    // Key is the type word followed by the resource name, such as MENU101, because the resource
    // types share this one map.
    std::map<std::string, Location> firstSeen_;
    std::map<int, Location> stringSeen_;
};

}  // namespace

// Runs the two stages in turn and reports failure through the result, not by throwing a
// CompileError or standard exception to the caller. The parser gets the same dependency list, so
// images are appended after the source files.
CompileResult compile(const std::string& path, const FileReader& reader)
{
    CompileResult r;
    try {
        Preprocessor pp(reader, r.dependencies);
        std::vector<Token> tokens = pp.run(path);
        Parser parser(std::move(tokens), reader, r.dependencies);
        r.module = parser.parse();
        // Set last, so it is true only if both stages finished without an exception.
        r.ok = true;
    } catch (const CompileError& e) {
        // The module is emptied, but the dependencies gathered up to the error stay in the result.
        r.error = e.text;
        r.module = ResourceModule{};
    } catch (const std::exception& e) {
        // Standard exceptions, such as running out of memory, carry no position, so the script's
        // path is put in front.
        r.error = path + ": " + e.what();
        r.module = ResourceModule{};
    }
    return r;
}

}  // namespace rc
