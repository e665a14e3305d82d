// Masked edit on QLineEdit's input mask, translating the class library's
// mask language.
#include "Mask.h"

#include <algorithm>
#include <string_view>

#include "Gbk.h"
#include "SysConst.h"

#include <QLineEdit>

#include "CharLimit_p.h"
#include "Controls_p.h"
#include "StdCtrls_p.h"

std::string QtInputMaskFor(const std::string& editMask, bool* saveLiterals, char* blank) {
    std::string mask = editMask;
    bool save = true;
    char blankChar = '_';
    // Split off ";1;_" from the end (a mask may contain escaped ';').
    size_t last = mask.rfind(';');
    if (last != std::string::npos && last > 0 && mask[last - 1] != '\\') {
        size_t prev = mask.rfind(';', last - 1);
        if (prev != std::string::npos && (prev == 0 || mask[prev - 1] != '\\')) {
            save = mask.substr(prev + 1, last - prev - 1) != "0";
            if (last + 1 < mask.size()) blankChar = mask[last + 1];
            mask = mask.substr(0, prev);
        } else {
            save = mask.substr(last + 1) != "0";
            mask = mask.substr(0, last);
        }
    }
    std::string out;
    const std::string qtSpecial = "AaNnXx90DdHhBb#>!<\\[]{}";
    for (size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        switch (c) {
        case '0': out += '9'; break;
        case '9': out += '0'; break;
        case '#': out += '#'; break;
        case 'L': out += 'A'; break;
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;
        case 'c': out += 'x'; break;
        case '!': break;
        case '>': out += '>'; break;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == '>') {
                out += '!';
                ++i;
            } else {
                out += '<';
            }
            break;
        case '\\':
            if (i + 1 < mask.size()) {
                out += '\\';
                out += mask[++i];
            }
            break;
        default:
            if (qtSpecial.find(c) != std::string::npos) out += '\\';
            out += c;
            break;
        }
    }
    if (saveLiterals) *saveLiterals = save;
    if (blank) *blank = blankChar;
    out += ';';
    out += blankChar;
    return out;
}

static QLineEdit* Line(const TControl* c) { return static_cast<QLineEdit*>(TControlPrivate::get(c)->widget.data()); }

TMaskEdit::TMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner, new EditPrivate(NewWidget<QLineEdit>())) {
    auto* e = Line(this);
    QObject::connect(e, &QLineEdit::textChanged, e,
                     [this](const QString&) { DispatchSafely(this, [this] { Change(); }); });
    SetBounds(0, 0, 121, 21);
}

void TMaskEdit::SetEditMask(const std::string& v) {
    mask_ = v;
    Line(this)->setInputMask(v.empty() ? QString() : ToQt(QtInputMaskFor(v, &saveLiterals_)));
}

std::string TMaskEdit::EditText() const { return FromQt(Line(this)->displayText()); }

void TMaskEdit::SetEditText(const std::string& v) { Line(this)->setText(ToQt(v)); }

std::string TMaskEdit::GetText() const {
    QString t = Line(this)->text();
    if (mask_.empty() || saveLiterals_) return FromQt(t);
    // Keep only what was typed into mask positions.
    std::string qtMask = QtInputMaskFor(mask_);
    QString display = Line(this)->displayText();
    std::string out;
    int pos = 0;
    for (size_t i = 0; i < qtMask.size() && qtMask[i] != ';'; ++i) {
        char m = qtMask[i];
        if (m == '>' || m == '<' || m == '!') continue;
        bool literal = m == '\\' || std::string("AaNnXx90DdHhBb#").find(m) == std::string::npos;
        if (m == '\\') ++i;
        if (pos >= display.size()) break;
        if (!literal) {
            QChar ch = display[pos];
            if (ch != QChar(QtInputMaskFor(mask_).back())) out += FromQt(QString(ch));
        }
        ++pos;
    }
    return out;
}

void TMaskEdit::SetText(const std::string& v) { Line(this)->setText(WithinCharLimit(Line(this), ToQt(v))); }

void TMaskEdit::ValidateEdit() {
    if (!mask_.empty() && !Line(this)->hasAcceptableInput())
        throw EConvertError(SMaskEditErr);
}

char TMaskEdit::PasswordChar() const { return Line(this)->echoMode() == QLineEdit::Password ? '*' : 0; }
void TMaskEdit::SetPasswordChar(char v) { Line(this)->setEchoMode(v ? QLineEdit::Password : QLineEdit::Normal); }

std::string FormatMaskText(const std::string& editMask, const std::string& value) {
    // The mask runs to its first field separator not written as "\;"; the
    // next field says whether the text keeps the literals.
    std::string mask;
    bool saveLiterals = true;
    for (size_t i = 0; i < editMask.size(); ++i) {
        if (editMask[i] == '\\' && i + 1 < editMask.size()) {
            mask += editMask.substr(i, 2);
            ++i;
            continue;
        }
        if (editMask[i] == ';') {
            saveLiterals = !(i + 1 < editMask.size() && editMask[i + 1] == '0');
            break;
        }
        mask += editMask[i];
    }
    // Each mask position, in order: a literal to insert, or (an empty
    // view) a place for one character of the text. "!" fills from the
    // right. The mask is walked, never copied a character at a time: a
    // mask of 16 MB held 1.7 GB that way and took two minutes.
    bool fromRight = false;
    auto positions = [&](auto&& each) {
        for (size_t i = 0; i < mask.size();) {
            const size_t start = i;
            Utf8Next(mask, i);
            const std::string_view c(mask.data() + start, i - start);
            if (c == "\\") {
                if (i >= mask.size()) break;
                const size_t literal = i;
                Utf8Next(mask, i);
                each(std::string_view(mask.data() + literal, i - literal));
            } else if (c == "!") {
                fromRight = true;
            } else if (c == ">" || c == "<") {
                // Case directives change what is typed, not what is shown.
            } else if (c.size() == 1 && std::string_view("09#LlAaCc").find(c[0]) != std::string_view::npos) {
                each(std::string_view());
            } else {
                each(c);
            }
        }
    };
    // The text's characters one at a time, then " " once they run out.
    size_t at = 0;
    auto next = [&]() -> std::string_view {
        if (at >= value.size()) return " ";
        const size_t start = at;
        Utf8Next(value, at);
        return std::string_view(value.data() + start, at - start);
    };
    std::string out;
    if (saveLiterals) {
        // The text holds the literals: it is padded to the mask's length.
        positions([&](std::string_view literal) {
            out += at < value.size() ? next() : literal.empty() ? std::string_view(" ") : literal;
        });
        out.append(value, std::min(at, value.size()));
        return out;
    }
    size_t places = 0;
    positions([&](std::string_view literal) { places += literal.empty(); });
    const size_t characters = size_t(std::max(0, Utf8Length(value)));
    // Characters beyond the mask's places follow at the end, as typed.
    size_t skip = fromRight && places > characters ? places - characters : 0;
    positions([&](std::string_view literal) {
        if (!literal.empty()) {
            out += literal;
        } else if (skip) {
            out += ' ';
            --skip;
        } else {
            out += next();
        }
    });
    out.append(value, std::min(at, value.size()));
    return out;
}
