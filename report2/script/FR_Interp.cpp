#include "report2/script/FR_Interp.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "SysUtils.h"

namespace {

constexpr char kIf = 1, kGoto = 2, kCall = 3;
constexpr size_t kMaxLines = 0x10000;

struct SyntaxError {
    size_t pos;
    std::string message;
};

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isIdentChar(char c) { return isLetter(c) || isdigit(uint8_t(c)) || c == '_' || c == '.'; }

std::string target(size_t line) { return {char(line & 0xFF), char((line >> 8) & 0xFF)}; }
size_t targetOf(const std::string& line) { return uint8_t(line[1]) | (size_t(uint8_t(line[2])) << 8); }

class Compiler {
public:
    Compiler(const TfrLines& source, TfrLines& out) : out_(out) {
        for (const std::string& l : source) {
            std::string t = l;
            for (char& c : t)
                if (c == '\t') c = ' ';
            buf_ += t + '\r';
            lengths_.push_back(l.size());
            lines_.push_back(l);
        }
    }

    void compile() {
        statement();
        finish();
    }

    // "第 L 行第 C 列: message" for a failure at pos of the stripped
    // buffer; the column counts characters, as a person and an editor's
    // caret do.
    std::string errorLine(const SyntaxError& e) const {
        size_t p = e.pos;
        for (auto& [start, length] : comments_)
            if (start <= e.pos) p += length;
        p += 1;
        size_t line = 0, before = 0;
        while (line < lengths_.size() && before + lengths_[line] + 1 < p) before += lengths_[line++] + 1;
        size_t column = p - before;
        // A failure at the end of the text stands right after its last
        // character.
        if (line == lengths_.size() && line > 0) {
            --line;
            column = lengths_[line] + 1;
        }
        if (line < lines_.size()) {
            const std::string& text = lines_[line];
            const size_t bytes = std::min(column - 1, text.size());
            column = 1;
            for (size_t i = 0; i < bytes; ++i)
                if ((uint8_t(text[i]) & 0xC0) != 0x80) ++column;
        }
        return "第 " + std::to_string(line + 1) + " 行第 " + std::to_string(column) + " 列: " + e.message;
    }

private:
    std::string buf_;
    size_t pos_ = 0;
    std::vector<size_t> lengths_;
    std::vector<std::string> lines_;
    std::vector<std::pair<size_t, size_t>> comments_;
    std::map<std::string, size_t> labels_;
    // Lines of goto statements and the label each names.
    std::vector<std::pair<size_t, std::string>> gotos_;
    TfrLines& out_;

    [[noreturn]] void fail(const std::string& message) { throw SyntaxError{pos_, message}; }

    // Removes a comment starting at pos, if one does; true when it did.
    bool stripComment(size_t at) {
        size_t end;
        if (buf_[at] == '{') {
            end = buf_.find('}', at);
        } else if (buf_.compare(at, 2, "//") == 0) {
            end = buf_.find('\r', at);
        } else {
            return false;
        }
        end = end == std::string::npos ? buf_.size() : end + 1;
        comments_.push_back({at, end - at});
        buf_.erase(at, end - at);
        return true;
    }

    void skip() {
        for (;;) {
            while (pos_ < buf_.size() && uint8_t(buf_[pos_]) <= 32) ++pos_;
            if (pos_ >= buf_.size() || !stripComment(pos_)) return;
        }
    }

    // The next run of characters above blank, upper-cased (" " when none);
    // comments inside it are removed first.
    std::string token() {
        skip();
        const size_t start = pos_;
        while (pos_ < buf_.size() && uint8_t(buf_[pos_]) > 32) {
            if (buf_[start] != '\'' && stripComment(pos_)) continue;
            ++pos_;
        }
        return start == pos_ ? std::string(" ") : UpperCase(buf_.substr(start, pos_ - start));
    }

    std::string peekToken() {
        const size_t at = pos_;
        std::string t = token();
        pos_ = at;
        return t;
    }

    bool atChar(char c) {
        skip();
        return pos_ < buf_.size() && buf_[pos_] == c;
    }

    // A word of letters at pos equal to kw, ignoring case, and not part of
    // a longer identifier.
    bool atWord(const char* kw) {
        skip();
        const size_t n = strlen(kw);
        if (pos_ + n > buf_.size() || UpperCase(buf_.substr(pos_, n)) != kw) return false;
        return pos_ + n == buf_.size() || !isIdentChar(buf_[pos_ + n]);
    }

    std::string identifier() {
        skip();
        const size_t start = pos_;
        if (pos_ < buf_.size() && isLetter(buf_[pos_]))
            while (pos_ < buf_.size() && isIdentChar(buf_[pos_])) ++pos_;
        return buf_.substr(start, pos_ - start);
    }

    // ---- expressions: checked, then taken as their text

    void expression() {
        simple();
        skip();
        if (pos_ < buf_.size() && (buf_[pos_] == '<' || buf_[pos_] == '>' || buf_[pos_] == '=')) {
            ++pos_;
            if (pos_ < buf_.size() && (buf_[pos_] == '=' || buf_[pos_] == '>')) ++pos_;
            simple();
        }
    }

    void simple() {
        term();
        skip();
        if (atChar('+') || atChar('-')) {
            ++pos_;
            simple();
        } else if (atWord("OR")) {
            pos_ += 2;
            simple();
        }
    }

    void term() {
        factor();
        if (atChar('*') || atChar('/')) {
            ++pos_;
            term();
        } else if (atWord("AND") || atWord("MOD")) {
            pos_ += 3;
            term();
        }
    }

    void bracketed() {
        int depth = 0;
        bool single = false, dbl = false;
        for (; pos_ < buf_.size(); ++pos_) {
            const char c = buf_[pos_];
            if (c == '\'' && !dbl) single = !single;
            else if (c == '"' && !single) dbl = !dbl;
            else if (!single && !dbl) {
                if (c == '[') ++depth;
                else if (c == ']' && --depth == 0) {
                    ++pos_;
                    return;
                }
            }
        }
        fail("缺少“]”");
    }

    void factor() {
        skip();
        // Nothing where an operand must stand ("x := ;") assigned 0.
        if (pos_ >= buf_.size()) fail("缺少表达式");
        const char c = buf_[pos_];
        if (c == '(') {
            ++pos_;
            expression();
            if (!atChar(')')) fail("缺少“)”");
            ++pos_;
        } else if (c == '[') {
            bracketed();
        } else if (c == '+' || c == '-') {
            ++pos_;
            expression();
        } else if (atWord("NOT")) {
            pos_ += 3;
            expression();
        } else if (c == '\'') {
            for (++pos_; pos_ < buf_.size(); ++pos_)
                if (buf_[pos_] == '\'') {
                    if (pos_ + 1 < buf_.size() && buf_[pos_ + 1] == '\'') {
                        ++pos_;
                        continue;
                    }
                    ++pos_;
                    break;
                }
        } else if (isdigit(uint8_t(c))) {
            while (pos_ < buf_.size() && isdigit(uint8_t(buf_[pos_]))) ++pos_;
            if (pos_ + 1 < buf_.size() && buf_[pos_] == '.' && isdigit(uint8_t(buf_[pos_ + 1]))) {
                ++pos_;
                while (pos_ < buf_.size() && isdigit(uint8_t(buf_[pos_]))) ++pos_;
            }
        } else if (isLetter(c)) {
            identifier();
            if (pos_ < buf_.size() && buf_[pos_] == '[') {
                ++pos_;
                expression();
                if (!atChar(']')) fail("缺少“]”");
                ++pos_;
            } else if (pos_ < buf_.size() && buf_[pos_] == '(') {
                ++pos_;
                // A call may have no arguments: "f()".
                if (atChar(')')) {
                    ++pos_;
                    return;
                }
                for (;;) {
                    expression();
                    if (atChar(',')) {
                        ++pos_;
                        continue;
                    }
                    if (atChar(')')) {
                        ++pos_;
                        break;
                    }
                    fail("缺少“,”或“)”");
                }
            }
        } else if (c == ';' || c == ')' || c == ']' || c == ',') {
            fail("缺少表达式");
        }
    }

    std::string expressionText() {
        skip();
        const size_t start = pos_;
        expression();
        return Trim(buf_.substr(start, pos_ - start));
    }

    // ---- statements

    size_t emit(std::string line) {
        if (out_.size() >= kMaxLines) fail("脚本过长");
        out_.push_back(std::move(line));
        return out_.size() - 1;
    }

    void patch(size_t line, size_t to) {
        if (to >= kMaxLines) fail("脚本过长");
        out_[line].replace(1, 2, target(to));
    }

    void statement() {
        skip();
        const size_t start = pos_;
        const std::string t = token();
        if (t == " ") return;
        if (t == "END" || t == "END;") {
            pos_ = start;
            return;
        }
        if (t == "BEGIN") return block();
        if (t == "IF") return ifStatement();
        if (t == "WHILE") return whileStatement();
        if (t == "REPEAT") return repeatStatement();
        if (t == "FOR") return forStatement();
        if (t == "GOTO") return gotoStatement();
        pos_ = start;
        // A label: digits and a colon.
        size_t p = pos_;
        while (p < buf_.size() && isdigit(uint8_t(buf_[p]))) ++p;
        if (p > pos_ && p < buf_.size() && buf_[p] == ':' && (p + 1 >= buf_.size() || buf_[p + 1] != '=')) {
            labels_.emplace(buf_.substr(pos_, p - pos_ + 1), out_.size());
            pos_ = p + 1;
            return statement();
        }
        if (isLetter(buf_[pos_])) return designatorStatement(start);
        emit(std::string(1, kCall) + expressionText());
    }

    void block() {
        for (;;) {
            statement();
            if (atChar(';')) {
                ++pos_;
                continue;
            }
            const size_t at = pos_;
            const std::string t = token();
            if (t == "END") return;
            if (t == "END;") {
                // The semicolon separates this block from what follows.
                pos_ = at + 3;
                return;
            }
            pos_ = at;
            fail("缺少“;”或“end”");
        }
    }

    void ifStatement() {
        const size_t cond = emit(std::string(1, kIf) + "  " + expressionText());
        const size_t at = pos_;
        if (token() != "THEN") {
            pos_ = at;
            skip();
            fail("缺少“then”");
        }
        statement();
        const size_t at2 = pos_;
        if (token() == "ELSE") {
            const size_t jump = emit(std::string(1, kGoto) + "  ");
            patch(cond, out_.size());
            statement();
            patch(jump, out_.size());
        } else {
            pos_ = at2;
            patch(cond, out_.size());
        }
    }

    void whileStatement() {
        const size_t cond = emit(std::string(1, kIf) + "  " + expressionText());
        const size_t at = pos_;
        if (token() != "DO") {
            pos_ = at;
            skip();
            fail("缺少“do”");
        }
        statement();
        emit(std::string(1, kGoto) + target(cond));
        patch(cond, out_.size());
    }

    void repeatStatement() {
        const size_t first = out_.size();
        for (;;) {
            statement();
            if (atChar(';')) {
                ++pos_;
                continue;
            }
            const size_t at = pos_;
            if (token() == "UNTIL") break;
            pos_ = at;
            skip();
            fail("缺少“;”或“until”");
        }
        emit(std::string(1, kIf) + target(first) + expressionText());
    }

    void forStatement() {
        const std::string var = identifier();
        skip();
        if (buf_.compare(pos_, 2, ":=") != 0) fail("缺少“:=”");
        pos_ += 2;
        emit(var + " " + expressionText());
        skip();
        const size_t at = pos_;
        if (token() != "TO") {
            pos_ = at;
            fail("缺少“to”");
        }
        const size_t cond = emit(std::string(1, kIf) + "  " + var + "<=" + expressionText());
        skip();
        const size_t at2 = pos_;
        if (token() != "DO") {
            pos_ = at2;
            fail("缺少“do”");
        }
        statement();
        emit(var + " " + var + "+1");
        emit(std::string(1, kGoto) + target(cond));
        patch(cond, out_.size());
    }

    void gotoStatement() {
        skip();
        const size_t start = pos_;
        while (pos_ < buf_.size() && isdigit(uint8_t(buf_[pos_]))) ++pos_;
        if (pos_ == start) fail("“goto”后的标号必须是数字");
        const std::string label = buf_.substr(start, pos_ - start) + ":";
        gotos_.push_back({emit(std::string(1, kGoto) + "  "), label});
        // Where the goto stands, for the error of a label never defined.
        gotoPos_.push_back(start);
    }
    std::vector<size_t> gotoPos_;

    void designatorStatement(size_t start) {
        const std::string name = identifier();
        std::string index;
        if (pos_ < buf_.size() && buf_[pos_] == '[') {
            ++pos_;
            index = expressionText();
            if (!atChar(']')) fail("缺少“]”");
            ++pos_;
        }
        skip();
        if (buf_.compare(pos_, 2, ":=") == 0) {
            pos_ += 2;
            const std::string value = expressionText();
            if (index.empty())
                emit(name + " " + value);
            else
                emit(std::string(1, kCall) + "SETARRAY(" + name + ", " + index + ", " + value + ")");
            return;
        }
        if (pos_ < buf_.size() && buf_[pos_] == '(') {
            pos_ = start;
            emit(std::string(1, kCall) + expressionText());
            return;
        }
        const std::string t = peekToken();
        if (index.empty() && (t == ";" || t == "END" || t == "ELSE")) {
            emit(std::string(1, kCall) + name + "(0)");
            return;
        }
        fail("缺少“:=”");
    }

    void finish() {
        for (size_t i = 0; i < gotos_.size(); ++i) {
            auto it = labels_.find(gotos_[i].second);
            if (it == labels_.end()) {
                pos_ = gotoPos_[i];
                fail("标号“" + gotos_[i].second.substr(0, gotos_[i].second.size() - 1) + "”没有定义");
            }
            patch(gotos_[i].first, it->second);
        }
    }
};

bool isZero(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return true;
    if (VarIsStr(v)) return Trim(v.AsString()) == "0";
    return v.AsDouble() == 0;
}

} // namespace

TfrInterpretator::TfrInterpretator() {
    parser_.OnGetValue = [this](const std::string& name, Variant& v) { GetValue(name, v); };
    parser_.OnFunction = [this](const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                Variant& v) { DoFunction(name, p1, p2, p3, v); };
}

void TfrInterpretator::CompileScript(const TfrLines& source, TfrLines& coded, TfrLines& errors) {
    const TfrLines src = source;
    TfrLines lines;
    errors.clear();
    Compiler c(src, lines);
    try {
        c.compile();
    } catch (const SyntaxError& e) {
        errors.push_back(c.errorLine(e));
    }
    for (std::string& l : lines) {
        if (l.empty()) continue;
        try {
            if (l[0] == kIf)
                l = l.substr(0, 3) + parser_.CompileToPostfix(l.substr(3));
            else if (l[0] == kCall)
                l = l.substr(0, 1) + parser_.CompileToPostfix(l.substr(1));
            else if (l[0] != kGoto) {
                const size_t sp = l.find(' ');
                l = l.substr(0, sp + 1) + parser_.CompileToPostfix(l.substr(sp + 1));
            }
        } catch (const EParserError&) {
            // The syntax error found first is the one to tell.
            if (errors.empty()) throw;
        }
    }
    coded = std::move(lines);
}

void TfrInterpretator::RunScript(const TfrLines& coded) {
    size_t i = 0;
    int sinceCheck = 0;
    while (i < coded.size()) {
        if (++sinceCheck >= CheckEvery) {
            sinceCheck = 0;
            if (Terminated()) return;
        }
        const std::string& line = coded[i];
        if (line.empty()) {
            ++i;
            continue;
        }
        switch (line[0]) {
        case kIf: i = isZero(parser_.EvaluatePostfix(line.substr(3))) ? targetOf(line) : i + 1; break;
        case kGoto: i = targetOf(line); break;
        case kCall:
            if (UpperCase(line.substr(1)) == "EXIT(0)") return;
            parser_.EvaluatePostfix(line.substr(1));
            ++i;
            break;
        default: {
            const size_t sp = line.find(' ');
            SetValue(line.substr(0, sp), parser_.EvaluatePostfix(line.substr(sp + 1)));
            ++i;
        }
        }
    }
}
