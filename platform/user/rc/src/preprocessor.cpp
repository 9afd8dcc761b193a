/*
 * Turns a resource script into a flat token list. run resets the output and the #if stack, then
 * process_file or process_text lexes each file into tokens marked with whether they start a line
 * and follow white space. Lines whose first token is # go to directive, which keeps the #if stack,
 * records object-like macros and recurses into #include through find_file and process_file. Every
 * other token is macro-expanded into m_out, but only when all enclosing conditions hold and the
 * file is not a header, so headers supply definitions and nothing else. Macros live in m_macros
 * across all files and runs; ConditionParser evaluates #if and #elif and also backs
 * defined_number, which reads a macro as a number.
 */
#include "preprocessor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace helm::rc {
namespace fs = std::filesystem;

namespace {

// ASCII letters and underscore only; the bytes of a UTF-8 character lex as single punctuation
// tokens.
bool is_ident_start(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_ident_char(char c)
{
    return is_ident_start(c) || (c >= '0' && c <= '9');
}
// A path ending in .h, .hpp or .H counts as a header: process_text runs its directives but drops
// all its other tokens, so an included C header supplies #defines without its declarations
// reaching the script.
bool is_header(const std::string& path)
{
    const std::string ext = fs::path(path).extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".H";
}

// #if expressions: integers, defined, the C operators a header's
// conditions use. Unknown names count 0, as in C.
class ConditionParser {
public:
    // Keeps a reference to the token vector, which must outlive the parser; every error is
    // reported at the single place given, the directive's line.
    ConditionParser(const std::vector<Token>& tokens, const SourcePlace& place) : m_tokens(tokens), m_place(place) {}

    // The whole token list must form one expression; anything left over, such as the second number
    // of "1 2" or a stray ')', is an error.
    long long parse()
    {
        const long long value = parse_binary(0);
        if (m_pos != m_tokens.size())
            fail("unexpected '" + m_tokens[m_pos].text + "' in #if");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw CompileError(m_place, message); }
    bool take(const char* punct)
    {
        if (m_pos < m_tokens.size() && m_tokens[m_pos].kind == TokenKind::Punct && m_tokens[m_pos].text == punct) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Higher binds tighter, from || at 1 to the multiplicative operators at 10; -1 marks
    // punctuation that is no binary operator, such as ')', which ends the current operand chain.
    static int precedence(const std::string& op)
    {
        static const std::pair<const char*, int> kTable[] = {
            {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7},
            {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10},
        };
        for (const auto& [name, level] : kTable)
            if (op == name)
                return level;
        return -1;
    }
    // Precedence climbing: reads one unary operand, then takes each following operator whose level
    // is at least min_level. For 1 + 2 * 3, the right side of '+' is parsed at level 10, which
    // takes '*' and gives 6, so the result is 7.
    long long parse_binary(int min_level)
    {
        long long left = parse_unary();
        for (;;) {
            if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != TokenKind::Punct)
                return left;
            const std::string op = m_tokens[m_pos].text;
            const int level = precedence(op);
            if (level < 0 || level < min_level)
                return left;
            ++m_pos;
            // Parsing the right side at level + 1 makes equal levels left-associative: in 1 - 2 -
            // 3 the inner call stops at the second '-', giving (1 - 2) - 3 = -4.
            const long long right = parse_binary(level + 1);
            left = apply(op, left, right);
        }
    }
    // Both operands are already evaluated when apply runs, so || and && do not skip their right
    // side: 1 || 1 / 0 still fails with division by zero.
    long long apply(const std::string& op, long long a, long long b) const
    {
        if (op == "||") return a || b;
        if (op == "&&") return a && b;
        if (op == "|") return a | b;
        if (op == "^") return a ^ b;
        if (op == "&") return a & b;
        if (op == "==") return a == b;
        if (op == "!=") return a != b;
        if (op == "<") return a < b;
        if (op == ">") return a > b;
        if (op == "<=") return a <= b;
        if (op == ">=") return a >= b;
        // A shift count outside 0..62 gives 0 instead of shifting, so 1 << 63 is 0 and 8 >> -1 is
        // 0.
        if (op == "<<") return (b < 0 || b > 62) ? 0 : a << b;
        if (op == ">>") return (b < 0 || b > 62) ? 0 : a >> b;
        if (op == "+") return a + b;
        if (op == "-") return a - b;
        if (op == "*") return a * b;
        // Only / and % are left at this point, and both fail on a zero divisor.
        if (b == 0)
            fail("division by zero in #if");
        return op == "/" ? a / b : a % b;
    }
    // Unary operators recurse into each other, so !!5 gives 1 and -~0 gives 1, since ~0 is -1.
    long long parse_unary()
    {
        if (take("!")) return !parse_unary();
        if (take("-")) return -parse_unary();
        if (take("+")) return parse_unary();
        if (take("~")) return ~parse_unary();
        if (take("(")) {
            const long long value = parse_binary(0);
            if (!take(")"))
                fail("missing ')' in #if");
            return value;
        }
        if (m_pos >= m_tokens.size())
            fail("#if expression ends too early");
        const Token& t = m_tokens[m_pos++];
        // Numbers come from the lexer as 32-bit unsigned values, so a literal is never negative
        // here: 0xFFFFFFFF is 4294967295, not -1.
        if (t.kind == TokenKind::Number)
            return t.number;
        // Any name still present survived macro expansion, meaning no macro of that name exists at
        // this point.
        if (t.kind == TokenKind::Identifier)
            return 0;
        fail("unexpected '" + t.text + "' in #if");
    }

    const std::vector<Token>& m_tokens;
    SourcePlace m_place;
    // Index of the next unread token; parse requires it to reach the end.
    size_t m_pos = 0;
};

}  // namespace

// The include directories are searched in this order, after the including file's own directory.
Preprocessor::Preprocessor(std::vector<std::string> include_dirs) : m_include_dirs(std::move(include_dirs)) {}

// When text is given it stands for the content of path and the disk is not read; path still names
// the file in errors and anchors relative #include lookups.
std::vector<Token> Preprocessor::run(const std::string& path, const std::string* text)
{
    // m_macros and m_files are not cleared, so macros defined during an earlier run are still
    // defined in the next.
    m_out.clear();
    m_conditions.clear();
    if (text)
        process_text(path, *text, 0);
    else
        process_file(path, SourcePlace{}, 0);
    Token end;
    end.kind = TokenKind::End;
    end.text = "end of file";
    end.place = m_out.empty() ? SourcePlace{std::make_shared<const std::string>(path), 1} : m_out.back().place;
    m_out.push_back(end);
    return std::move(m_out);
}

// Searches the including file's directory first, then each include directory in order, and returns
// the first regular file found; an absolute name is tried alone.
std::string Preprocessor::find_file(const std::string& name, const SourcePlace& from) const
{
    std::string native = name;
    // Backslashes become '/', so a script written for Windows, such as res\icons.h, resolves as
    // res/icons.h.
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.empty())
        throw CompileError(from, "empty file name");
    std::vector<fs::path> candidates;
    if (fs::path(native).is_absolute()) {
        candidates.push_back(native);
    } else {
        // The top file is processed with an empty SourcePlace, so only included files search
        // beside their includer.
        if (from.file)
            candidates.push_back(fs::path(*from.file).parent_path() / native);
        for (const auto& dir : m_include_dirs)
            candidates.push_back(fs::path(dir) / native);
    }
    for (const auto& candidate : candidates) {
        // Errors from the file system, such as an unreadable directory, make that candidate count
        // as missing instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return candidate.lexically_normal().string();
    }
    throw CompileError(from, "cannot find file \"" + name + "\"");
}

// True when every open #if level is active, and so true with no open #if at all.
bool Preprocessor::active() const
{
    return std::all_of(m_conditions.begin(), m_conditions.end(), [](const Condition& c) { return c.active; });
}

// Reads the whole file as bytes and hands it to process_text; depth counts nested #include levels.
void Preprocessor::process_file(const std::string& path, const SourcePlace& from, int depth)
{
    if (depth > kMaxIncludeDepth)
        throw CompileError(from, "#include nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CompileError(from.file ? from : SourcePlace{std::make_shared<const std::string>(path), 0},
                           "cannot read \"" + path + "\"");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    process_text(path, buffer.str(), depth);
}

void Preprocessor::process_text(const std::string& path, const std::string& text, int depth)
{
    const auto file = std::make_shared<const std::string>(path);
    if (text.size() > kMaxFileBytes)
        throw CompileError(SourcePlace{file, 1}, "file larger than 16 MiB");
    // Every processed file is recorded, once per time it is included.
    m_files.push_back(path);

    const std::vector<RawToken> tokens = lex(text, file);
    const bool header = is_header(path);
    // Each file must close the #if blocks it opens; the count at the start is checked at the end.
    const size_t conditions_at_start = m_conditions.size();
    for (size_t i = 0; i < tokens.size();) {
        // A directive runs to the next token that starts a line, so lines joined by a backslash
        // continuation form one directive.
        if (tokens[i].first_on_line && tokens[i].token.is("#")) {
            std::vector<RawToken> line{tokens[i]};
            size_t j = i + 1;
            while (j < tokens.size() && !tokens[j].first_on_line)
                line.push_back(tokens[j++]);
            directive(line, path, depth);
            i = j;
            continue;
        }
        // Directives run in every file and branch, since directive itself handles skipped
        // branches, but ordinary tokens reach the output only from active, non-header code.
        if (!header && active()) {
            std::vector<std::string> names;
            expand(tokens[i].token, tokens[i].token.place, m_out, 0, names);
        }
        ++i;
    }
    if (m_conditions.size() != conditions_at_start)
        throw CompileError(m_conditions.back().place, "#if without #endif");
}

// Lexes a whole file; each token records whether it starts a line and whether white space or a
// comment precedes it, which directive needs for #define NAME( detection.
std::vector<Preprocessor::RawToken> Preprocessor::lex(const std::string& text,
                                                      const std::shared_ptr<const std::string>& file)
{
    std::vector<RawToken> out;
    int line = 1;
    bool first = true;
    bool space = true;
    size_t i = 0;
    const size_t n = text.size();
    const auto place = [&] { return SourcePlace{file, line}; };
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            first = true;
            space = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            space = true;
            ++i;
            continue;
        }
        // Backslash-newline (or backslash-CR-LF) continues the line: the line count advances but
        // the next token is not marked first on a line.
        if (c == '\\' && i + 1 < n && (text[i + 1] == '\n' || (text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n'))) {
            i += text[i + 1] == '\n' ? 2 : 3;
            ++line;
            space = true;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
            continue;
        }
        // A block comment counts the lines it spans yet does not mark the following token as first
        // on its line, so a directive continues after a multi-line comment.
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const int start = line;
            i += 2;
            while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n')
                    ++line;
                ++i;
            }
            if (i + 1 >= n)
                throw CompileError(SourcePlace{file, start}, "unterminated comment");
            i += 2;
            space = true;
            continue;
        }
        RawToken raw;
        raw.first_on_line = first;
        raw.space_before = space;
        raw.token.place = place();
        first = false;
        space = false;
        Token& t = raw.token;
        // An L prefix is dropped, so L"x" lexes exactly like "x".
        const bool wide_prefix = (c == 'L' && i + 1 < n && text[i + 1] == '"');
        if (c == '"' || wide_prefix) {
            if (wide_prefix)
                ++i;
            ++i;
            std::string raw_text;
            for (;;) {
                if (i >= n || text[i] == '\n')
                    throw CompileError(t.place, "unterminated string");
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {  // "" stands for one quote
                        raw_text += "\\\"";
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Escapes are kept raw, two characters each, so "a\n" yields the text a\n and the
                // consumer decides what they mean.
                if (text[i] == '\\' && i + 1 < n && text[i + 1] != '\n') {
                    raw_text += text.substr(i, 2);
                    i += 2;
                    continue;
                }
                raw_text += text[i++];
            }
            t.kind = TokenKind::String;
            t.text = raw_text;
        } else if (is_ident_start(c)) {
            const size_t start = i;
            while (i < n && is_ident_char(text[i]))
                ++i;
            t.kind = TokenKind::Identifier;
            t.text = text.substr(start, i - start);
        } else if (c >= '0' && c <= '9') {
            const size_t start = i;
            // Digits accumulate in 64 bits and are checked against 32 bits after each step, so
            // 4294967295 passes and 4294967296 fails.
            uint64_t value = 0;
            bool overflow = false;
            if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                i += 2;
                const size_t digits = i;
                while (i < n && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                    const char d = text[i++];
                    // OR-ing 0x20 lowercases a hex letter: 'F' becomes 'f', giving 15.
                    const int v = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
                    value = value * 16 + v;
                    overflow |= value > 0xFFFFFFFFull;
                }
                if (i == digits)
                    throw CompileError(t.place, "hexadecimal number without digits");
            } else {
                // A leading 0 does not mean octal here: 010 is read as ten.
                while (i < n && text[i] >= '0' && text[i] <= '9') {
                    value = value * 10 + (text[i++] - '0');
                    overflow |= value > 0xFFFFFFFFull;
                }
            }
            // Any run of L and U suffixes is accepted; only L or l is remembered, in long_number.
            while (i < n && (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u')) {
                if (text[i] == 'L' || text[i] == 'l')
                    t.long_number = true;
                ++i;
            }
            // A number running into letters, such as 12ab, is an error rather than a number
            // followed by a name.
            if (i < n && is_ident_char(text[i]))
                throw CompileError(t.place, "malformed number \"" + text.substr(start, i + 1 - start) + "\"");
            if (overflow)
                throw CompileError(t.place, "number " + text.substr(start, i - start) + " does not fit in 32 bits");
            t.kind = TokenKind::Number;
            t.number = static_cast<uint32_t>(value);
            t.text = text.substr(start, i - start);
        } else {
            // Only these pairs form two-character tokens; everything else, including '<' of an
            // #include, is one character.
            static const char* kPairs[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
            t.kind = TokenKind::Punct;
            t.text = std::string(1, c);
            for (const char* pair : kPairs)
                if (i + 1 < n && c == pair[0] && text[i + 1] == pair[1])
                    t.text = pair;
            i += t.text.size();
        }
        out.push_back(std::move(raw));
    }
    return out;
}

// Replaces a macro name by its body, expanding each body token in turn; every emitted token gets
// the use site's place, so errors point to where the macro was used.
void Preprocessor::expand(const Token& token, const SourcePlace& place, std::vector<Token>& out, int depth,
                          std::vector<std::string>& active_names) const
{
    if (token.kind == TokenKind::Identifier) {
        const auto found = m_macros.find(token.text);
        // A name already being expanded is emitted as is, so #define A A gives the identifier A
        // rather than looping.
        if (found != m_macros.end() &&
            std::find(active_names.begin(), active_names.end(), token.text) == active_names.end()) {
            if (depth >= kMaxExpansionDepth)
                throw CompileError(place, "#define of " + token.text + " nests too deep");
            active_names.push_back(token.text);
            for (const Token& body : found->second)
                expand(body, place, out, depth + 1, active_names);
            active_names.pop_back();
            return;
        }
    }
    // The cap on output size keeps macros that multiply each other from growing the output without
    // end.
    if (out.size() >= kMaxTokens)
        throw CompileError(place, "the script expands to more than " + std::to_string(kMaxTokens) + " tokens");
    Token copy = token;
    copy.place = place;
    out.push_back(std::move(copy));
}

// Builds the expression of an #if or #elif from line[first] on, turns defined tests into 0 or 1,
// expands the rest and parses it.
long long Preprocessor::evaluate_condition(const std::vector<RawToken>& line, size_t first) const
{
    const SourcePlace& place = line[0].token.place;
    std::vector<Token> tokens;
    for (size_t i = first; i < line.size(); ++i) {
        const Token& t = line[i].token;
        // defined is resolved before expansion, so the name after it is tested rather than
        // replaced by its body.
        if (t.is("defined")) {
            size_t j = i + 1;
            const bool paren = j < line.size() && line[j].token.is("(");
            if (paren)
                ++j;
            if (j >= line.size() || line[j].token.kind != TokenKind::Identifier)
                throw CompileError(place, "defined needs a name");
            Token value;
            value.kind = TokenKind::Number;
            value.number = m_macros.count(line[j].token.text) ? 1 : 0;
            value.text = std::to_string(value.number);
            tokens.push_back(value);
            if (paren) {
                ++j;
                if (j >= line.size() || !line[j].token.is(")"))
                    throw CompileError(place, "missing ')' after defined");
            }
            i = j;
            continue;
        }
        std::vector<std::string> names;
        expand(t, place, tokens, 0, names);
    }
    if (tokens.empty())
        throw CompileError(place, "#if without a condition");
    return ConditionParser(tokens, place).parse();
}

// The numeric value of a macro, or nothing when the name is undefined, its body is empty, or the
// body is not a valid expression: #define IDC_OK 100 gives 100, #define X (Y + 1) with Y undefined
// gives 1.
std::optional<long long> Preprocessor::defined_number(const std::string& name) const
{
    if (!m_macros.count(name))
        return std::nullopt;
    Token token;
    token.kind = TokenKind::Identifier;
    token.text = name;
    std::vector<Token> tokens;
    std::vector<std::string> names;
    try {
        expand(token, token.place, tokens, 0, names);
        if (tokens.empty())
            return std::nullopt;
        return ConditionParser(tokens, token.place).parse();
    } catch (const CompileError&) {
        return std::nullopt;
    }
}

void Preprocessor::directive(const std::vector<RawToken>& line, const std::string& path, int depth)
{
    // Directive names are matched exactly and case-sensitively; the name is the token after '#'.
    const SourcePlace& place = line[0].token.place;
    if (line.size() == 1)
        return;  // a lone '#' is allowed
    const Token& name = line[1].token;
    const std::string word = name.text;
    const auto need_name = [&](const char* what) -> const std::string& {
        if (line.size() < 3 || line[2].token.kind != TokenKind::Identifier)
            throw CompileError(place, std::string(what) + " needs a name");
        return line[2].token.text;
    };

    // #ifdef and #ifndef push their result even inside a skipped branch; active() still sees the
    // outer level as false.
    if (word == "ifdef" || word == "ifndef") {
        const bool defined = m_macros.count(need_name(word == "ifdef" ? "#ifdef" : "#ifndef")) != 0;
        const bool keep = (word == "ifdef") == defined;
        m_conditions.push_back({keep, keep, false, place});
        return;
    }
    if (word == "if") {
        // Inside a skipped branch the expression is not evaluated at all, so its errors are not
        // raised there.
        const bool keep = active() ? evaluate_condition(line, 2) != 0 : false;
        m_conditions.push_back({keep, keep, false, place});
        return;
    }
    // These three are handled even in skipped branches, so nesting stays counted correctly inside
    // them.
    if (word == "elif" || word == "else" || word == "endif") {
        if (m_conditions.empty())
            throw CompileError(place, "#" + word + " without #if");
        Condition& c = m_conditions.back();
        if (word == "endif") {
            m_conditions.pop_back();
            return;
        }
        if (c.else_seen)
            throw CompileError(place, "#" + word + " after #else");
        // #else is taken only when no earlier branch of this #if was; any_taken then stays set for
        // good.
        if (word == "else") {
            c.else_seen = true;
            c.active = !c.any_taken;
            c.any_taken = true;
            return;
        }
        c.active = false;
        m_conditions.pop_back();
        // outer is the activity of the enclosing levels alone, without the #if being continued.
        const bool outer = active();
        m_conditions.push_back(c);
        Condition& again = m_conditions.back();
        // Because of the && order, the expression is evaluated only when no earlier branch was
        // taken and the outer levels are active, so a bad #elif after a taken branch raises no
        // error.
        const bool keep = !again.any_taken && outer && evaluate_condition(line, 2) != 0;
        again.active = keep;
        again.any_taken = again.any_taken || keep;
        return;
    }
    // Past this point, directives in a skipped branch are ignored, including #error and unknown
    // ones.
    if (!active())
        return;
    if (word == "define") {
        const std::string& macro = need_name("#define");
        // A '(' right after the name makes a function-like macro, which is rejected; #define X
        // (1), with a space, is an object-like macro whose body is (1).
        if (line.size() > 3 && line[3].token.is("(") && !line[3].space_before)
            throw CompileError(place, "#define " + macro + "(...) with parameters is not supported");
        std::vector<Token> body;
        for (size_t i = 3; i < line.size(); ++i)
            body.push_back(line[i].token);
        // The body is stored unexpanded and expanded at each use, so a later #define of a name it
        // mentions changes it; defining a name again replaces the old body.
        m_macros[macro] = std::move(body);
        return;
    }
    if (word == "undef") {
        // Undefining a name that is not defined does nothing.
        m_macros.erase(need_name("#undef"));
        return;
    }
    if (word == "include") {
        std::string file;
        if (line.size() >= 3 && line[2].token.kind == TokenKind::String) {
            file = line[2].token.text;
        } else if (line.size() >= 4 && line[2].token.is("<")) {
            for (size_t i = 3; i < line.size() && !line[i].token.is(">"); ++i)
                file += (line[i].space_before && !file.empty() ? " " : "") + line[i].token.text;
        } else {
            throw CompileError(place, "#include needs a file name");
        }
        // Backslash pairs of an escaped path stand for one separator.
        std::string plain;
        // The lexer keeps escapes raw, so "dir\\ids.h" arrives with two backslashes; collapsing
        // them gives dir\ids.h, which find_file turns into dir/ids.h.
        for (size_t i = 0; i < file.size(); ++i) {
            plain += file[i];
            if (file[i] == '\\' && i + 1 < file.size() && file[i + 1] == '\\')
                ++i;
        }
        // The directive's place carries the current file, so the new file is searched beside it
        // first.
        process_file(find_file(plain, place), place, depth + 1);
        return;
    }
    if (word == "pragma")
        return;  // code_page and the like: the script is UTF-8 whatever it says
    // The message is the directive's tokens joined by single spaces, whatever spacing the source
    // had.
    if (word == "error") {
        std::string text;
        for (size_t i = 2; i < line.size(); ++i)
            text += (i > 2 ? " " : "") + line[i].token.text;
        throw CompileError(place, "#error " + text);
    }
    (void)path;
    // Any other directive, #line included, stops compilation.
    throw CompileError(place, "unknown directive #" + word);
}

}  // namespace helm::rc
