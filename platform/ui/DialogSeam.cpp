// The dialog seam. Production paths build the real Qt dialogs (message box
// with the system's Chinese button texts, input dialog, file dialogs); the
// scripted path never opens anything modal that could wait for a person.
// The drivers that press keys and click for a test live in the test kit,
// which the program does not link.
#include "DialogSeam.h"
#include "FileDialogFilter.h"

#include <QApplication>
#include <QColorDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QFontDatabase>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <iterator>
#include <optional>
#include <typeinfo>

#include "StdCtrls.h"
#include "Activation_p.h"
#include "BoxTypeahead_p.h"
#include "Canvas_p.h"
#include "Controls_p.h"
#include "Forms_p.h"

// The form's C++ class name ("TFrmLogin"), namespaces dropped, so scripts
// can name a window class that does not override ClassName().
static std::string DynamicClassName(const TCustomForm* form) {
    int status = 0;
    char* raw = abi::__cxa_demangle(typeid(*form).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : typeid(*form).name();
    std::free(raw);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

TDialogSeam& TDialogSeam::Instance() {
    static TDialogSeam seam;
    return seam;
}

void TDialogSeam::Install() {
    scripted_ = true;
    leftOver_.clear();
    script_.clear();
    shown_.clear();
    failures_.clear();
}

void TDialogSeam::Uninstall() {
    leftOver_ = Unused();
    scripted_ = false;
    script_.clear();
    OnFailure = nullptr;
}

void TDialogSeam::Expect(TSeamAnswer answer) { script_.push_back({std::move(answer), false}); }

std::vector<TSeamAnswer> TDialogSeam::Unused() const {
    std::vector<TSeamAnswer> out;
    for (const Entry& e : script_)
        if (!e.used && !e.answer.Repeat) out.push_back(e.answer);
    return out;
}

void TDialogSeam::fail(const std::string& message) {
    if (!scripted_) return;
    failures_.push_back(message);
    if (OnFailure) OnFailure(message);
}

TSeamAnswer* TDialogSeam::match(TSeamKind kind, const std::string& caption, const std::string& text,
                                TCustomForm* form) {
    for (Entry& e : script_) {
        const TSeamAnswer& a = e.answer;
        if (a.Kind != kind || (e.used && !a.Repeat)) continue;
        if (!a.Caption.empty() && a.Caption != caption) continue;
        if (!a.Text.empty() && text.find(a.Text) == std::string::npos) continue;
        if (!a.Form.empty() &&
            (!form || (a.Form != form->Name() && a.Form != form->ClassName() && a.Form != DynamicClassName(form))))
            continue;
        e.used = true;
        return &e.answer;
    }
    return nullptr;
}

// ------------------------------------------------------------ message boxes

// With QUILLORY_LOG_DIALOGS set, every box the program really shows is also
// written to standard error ("dialog-shown", caption, text; tab-separated,
// one line), so that a script driving the program from outside can read
// what the box said. A box that keeps typed keys (MB_TYPEAHEAD) also writes
// "dialog-ready", its caption and the keys it holds each time it takes an
// answer again after holding keys: the script then knows its next key is
// read as the person's.
static void LogDialog(const char* what, const std::string& caption, const std::string& text) {
    static const bool on = std::getenv("QUILLORY_LOG_DIALOGS") != nullptr;
    if (!on) return;
    std::string line;
    for (char c : text) line += c == '\n' ? std::string("\\n") : c == '\t' ? std::string(" ") : std::string(1, c);
    std::fprintf(stderr, "%s\t%s\t%s\n", what, caption.c_str(), line.c_str());
    std::fflush(stderr);
}

static void LogShown(const std::string& caption, const std::string& text) { LogDialog("dialog-shown", caption, text); }

namespace {
// A file's size in Chinese units, as the list's other columns are. The
// locale's data names only the whole byte in Chinese ("字节"); for larger
// sizes it has the international "KiB", "MiB", and no translation catalogue
// holds those, since they are locale data, not texts. The long Chinese names
// take their place, counted by 1024 as the toolkit counts them.
QString ChineseFileSize(qint64 bytes) {
    static const char* const kUnits[] = {"千字节", "兆字节", "吉字节", "太字节", "拍字节", "艾字节"};
    const QLocale locale;
    if (bytes < 1024) return locale.toString(bytes) + QStringLiteral(" 字节");
    double size = double(bytes);
    int unit = -1;
    while (size >= 1024 && unit + 1 < int(std::size(kUnits))) {
        size /= 1024;
        ++unit;
    }
    return locale.toString(size, 'f', 2) + u' ' + QString::fromUtf8(kUnits[unit]);
}

// The file list's sizes and dates in the program's locale: the toolkit
// writes them in the system's, and an English system showed "1 bytes" and
// "3/10/25 2:05 PM" in a Chinese program. A folder has no size.
class ProgramLocaleColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1: return files->isDir(source) ? QString() : ChineseFileSize(files->size(source));
        case 3: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default: return QIdentityProxyModel::data(index, role);
        }
    }
};

// The file list's size column is as wide as the sizes it shows: the
// toolkit makes it as wide as "128.88 GB", and a size in the Chinese
// units, "5.90 千字节", lost its end.
void FitSizeColumn(QFileDialog& dialog) {
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

// Gives the keyboard back to the window that was active before a dialog,
// on every way out. A window manager would; without one nothing else does,
// and the opener's typing would go nowhere.
class OpenerFocusScope {
public:
    OpenerFocusScope() : opener_(DialogOpener()) {}
    ~OpenerFocusScope() {
        if (opener_ && opener_->isVisible()) ActivateTopLevel(opener_);
    }
    OpenerFocusScope(const OpenerFocusScope&) = delete;
    OpenerFocusScope& operator=(const OpenerFocusScope&) = delete;

private:
    QPointer<QWidget> opener_;
};

} // namespace

static int ProductionMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    OpenerFocusScope focusBack;
    QMessageBox box;
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B {
        int id;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    std::vector<B> buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{IDOK, "确定", QMessageBox::AcceptRole}, {IDCANCEL, "取消", QMessageBox::RejectRole}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{IDABORT, "中止(&A)", QMessageBox::RejectRole},
                   {IDRETRY, "重试(&R)", QMessageBox::AcceptRole},
                   {IDIGNORE, "忽略(&I)", QMessageBox::AcceptRole}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{IDYES, "是(&Y)", QMessageBox::YesRole},
                   {IDNO, "否(&N)", QMessageBox::NoRole},
                   {IDCANCEL, "取消", QMessageBox::RejectRole}};
        break;
    case MB_YESNO: buttons = {{IDYES, "是(&Y)", QMessageBox::YesRole}, {IDNO, "否(&N)", QMessageBox::NoRole}}; break;
    case MB_RETRYCANCEL:
        buttons = {{IDRETRY, "重试(&R)", QMessageBox::AcceptRole}, {IDCANCEL, "取消", QMessageBox::RejectRole}};
        break;
    default: buttons = {{IDOK, "确定", QMessageBox::AcceptRole}}; break;
    }
    std::vector<QAbstractButton*> made;
    for (const B& b : buttons) made.push_back(box.addButton(ToQt(b.text), b.role));
    size_t def = (flags & MB_DEFMASK) >> 8;
    if (def < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[def]));
    LogShown(caption, text);
    std::optional<BoxTypeahead> typed;
    if (flags & MB_TYPEAHEAD)
        typed.emplace(&box, DialogOpener(), [caption](const std::string& keys) { LogDialog("dialog-ready", caption, keys); });
    if (!typed || !typed->Answered()) box.exec();
    typed.reset();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].id;
    // Closed by the window's close button: the class library answers Cancel
    // where there is one, else the only button.
    for (const B& b : buttons)
        if (b.id == IDCANCEL || b.id == IDNO) return b.id;
    return buttons.back().id;
}

int TDialogSeam::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    if (!scripted_) return ProductionMessageBox(text, caption, flags);
    record({TSeamKind::MessageBox, caption, text, "", ""});
    if (TSeamAnswer* a = match(TSeamKind::MessageBox, caption, text, nullptr)) {
        if (a->Action) a->Action(nullptr);
        return a->Result;
    }
    fail("unexpected message box: [" + caption + "] " + text);
    return (flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

int TDialogSeam::ButtonBox(const std::string& text, const std::string& caption, unsigned iconFlags,
                           const std::vector<std::pair<int, std::string>>& buttons) {
    if (scripted_) {
        record({TSeamKind::MessageBox, caption, text, "", ""});
        if (TSeamAnswer* a = match(TSeamKind::MessageBox, caption, text, nullptr)) return a->Result;
        fail("unexpected message box: [" + caption + "] " + text);
        return buttons.empty() ? IDCANCEL : buttons.back().first;
    }
    QMessageBox box;
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    switch (iconFlags & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<QAbstractButton*> made;
    for (const auto& [id, label] : buttons) made.push_back(box.addButton(ToQt(label), QMessageBox::ActionRole));
    LogShown(caption, text);
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].first;
    return IDCANCEL;
}

// ------------------------------------------------------------ modal forms

static void SetField(TCustomForm* form, const std::string& name, const std::string& value) {
    TControl* c = FindControl(form, name);
    if (!c) {
        TDialogSeam::Instance().ReportFailure("form " + form->Name() + " has no control " + name);
        return;
    }
    if (auto* cb = dynamic_cast<TCheckBox*>(c))
        cb->SetChecked(value == "True");
    else if (auto* rb = dynamic_cast<TRadioButton*>(c))
        rb->SetChecked(value == "True");
    else
        c->SetText(value);
}

TModalResult TDialogSeam::ShowModal(TCustomForm* form) {
    if (!scripted_) return RunModalLoop(form);
    record({TSeamKind::ModalForm, form->Caption(), form->Caption(), form->Name(), DynamicClassName(form)});
    TSeamAnswer* a = match(TSeamKind::ModalForm, form->Caption(), form->Caption(), form);
    if (!a) {
        fail("unexpected modal form: " + DynamicClassName(form) + " " + form->Name() + " [" + form->Caption() + "]");
        QTimer::singleShot(0, WidgetOf(form), [form] { ForceCloseModal(form, mrCancel); });
        return RunModalLoop(form);
    }
    if (a->ShownForReal) return RunModalLoop(form);
    return answerForm(form, *a);
}

// Runs a shown form under a scripted answer: the fields and the action on
// the live form, then the answer's result unless the action closed it.
TModalResult TDialogSeam::answerForm(TCustomForm* form, const TSeamAnswer& answer) {
    QPointer<QWidget> alive(WidgetOf(form));
    QTimer::singleShot(0, WidgetOf(form), [form, answer, alive] {
        DispatchSafely(form, [&] {
            for (const auto& [name, value] : answer.Fields) SetField(form, name, value);
            if (answer.Action) answer.Action(form);
        });
        if (alive && form->Modal() && form->ModalResult() == mrNone)
            form->SetModalResult(answer.Result != mrNone ? answer.Result : mrCancel);
        // Queued behind the close check: when the form refused to close, end
        // the loop anyway so that the test goes on.
        const unsigned session = FormD(form)->modalSession;
        QTimer::singleShot(0, WidgetOf(form), [form, alive, session] {
            if (!alive || !form->Modal() || FormD(form)->closeAccepted || FormD(form)->modalSession != session) return;
            TDialogSeam::Instance().ReportFailure("form " + form->Name() +
                                                  " refused to close after its scripted answer");
            ForceCloseModal(form, mrCancel);
        });
    });
    return RunModalLoop(form);
}

// ------------------------------------------------------------ other dialogs

bool TDialogSeam::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    if (!scripted_) {
        OpenerFocusScope focusBack;
        bool ok = false;
        QString r = QInputDialog::getText(QApplication::activeWindow(), ToQt(caption), ToQt(prompt), QLineEdit::Normal,
                                          ToQt(value), &ok);
        if (ok) value = FromQt(r);
        return ok;
    }
    record({TSeamKind::InputQuery, caption, prompt, "", ""});
    if (TSeamAnswer* a = match(TSeamKind::InputQuery, caption, prompt, nullptr)) {
        if (a->Result == 0) return false;
        value = a->Value;
        return true;
    }
    fail("unexpected input box: [" + caption + "] " + prompt);
    return false;
}

// "图片文件 (*.bmp;*.jpg)|*.bmp;*.jpg|所有文件 (*.*)|*.*" ->
// "图片文件 (*.bmp *.jpg);;所有文件 (*.*)". The toolkit applies the patterns
// it reads between the name's last brackets, separated by blanks: a name
// that lists its patterns the class library's way ("*.bmp;*.jpg") would
// be read as one pattern that matches nothing, and a name may list other
// patterns than the filter's. So the filter's own patterns, the ones that
// apply, take the place of any the name lists.
static QString QtFilter(const std::string& filter) {
    static const QRegularExpression listed(QStringLiteral(R"(\s*\(([^()]*)\)\s*$)"));
    const QStringList parts = ToQt(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        const QRegularExpressionMatch m = listed.match(name);
        if (m.hasMatch() && (m.captured(1).contains('*') || m.captured(1).contains('?')))
            name.truncate(m.capturedStart());
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        out << name + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;");
}

static int fileDialogFilter = 1;
void SetFileDialogFilterIndex(int index) { fileDialogFilter = index; }
int FileDialogFilterIndex() { return fileDialogFilter; }

int FilterIndexOfFile(const std::string& filter, const std::string& fileName) {
    const QString name = ToQt(fileName).section('/', -1);
    const QStringList parts = ToQt(filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2)
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            if (p == "*.*" || p == "*") continue;
            if (QDir::match(p, name)) return i / 2 + 1;
        }
    return 0;
}

bool TDialogSeam::FileDialog(TSeamKind kind, const std::string& title, const std::string& filter,
                             const std::string& initialDir, std::string& fileName, bool confirmOverwrite) {
    if (!scripted_) {
        OpenerFocusScope focusBack;
        QString dir = ToQt(initialDir.empty() ? fileName : initialDir + "/" + fileName);
        LogShown(title, kind == TSeamKind::SaveDialog ? "save file" : "open file");
        const bool save = kind == TSeamKind::SaveDialog;
        QFileDialog dialog(QApplication::activeWindow(), ToQt(title), dir, QtFilter(filter));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (save && !confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // The toolkit's own dialog on every desktop: a desktop's native one
        // would not show the program-locale dates below, and some need a
        // GLib event loop, which the program does not run (PrepareToolkitStart).
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setProxyModel(new ProgramLocaleColumns(&dialog));
        FitSizeColumn(dialog);
        const QStringList filters = dialog.nameFilters();
        if (fileDialogFilter >= 1 && fileDialogFilter <= filters.size())
            dialog.selectNameFilter(filters[fileDialogFilter - 1]);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        fileName = FromQt(dialog.selectedFiles().constFirst());
        if (const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter()); chosen >= 0)
            fileDialogFilter = int(chosen) + 1;
        return !fileName.empty();
    }
    // The name the program proposed stands where a form's name would: a
    // test reads what a person would have seen in the name box.
    record({kind, title, title, fileName, ""});
    if (TSeamAnswer* a = match(kind, title, title, nullptr)) {
        if (a->Result == 0) return false;
        fileName = a->Value;
        // A script names the file with the extension of the filter a
        // person would have chosen.
        if (const int chosen = FilterIndexOfFile(filter, fileName)) fileDialogFilter = chosen;
        return true;
    }
    fail(std::string("unexpected ") + (kind == TSeamKind::SaveDialog ? "save" : "open") + " dialog: " + title);
    return false;
}

bool TDialogSeam::PrintDialog(const std::string& title, TCustomForm* form) {
    if (!scripted_) {
        OpenerFocusScope focusBack;
        LogShown(title, "print");
        return RunModalLoop(form) == mrOk;
    }
    record({TSeamKind::PrintDialog, title, title, form->Name(), DynamicClassName(form)});
    if (TSeamAnswer* a = match(TSeamKind::PrintDialog, title, title, nullptr)) {
        TSeamAnswer answer = *a;
        answer.Result = answer.Result != 0 ? mrOk : mrCancel;
        return answerForm(form, answer) == mrOk;
    }
    fail("unexpected print dialog: " + title);
    return false;
}

// ------------------------------------------------------------ font and colour

static bool ScriptTrue(const std::string& v) { return v == "True" || v == "true" || v == "1"; }

// "$00BBGGRR" as the class library writes colours, or a decimal number.
static TColor ScriptColor(const std::string& v) {
    if (!v.empty() && v[0] == '$') return TColor(std::stoul(v.substr(1), nullptr, 16));
    return TColor(std::stol(v, nullptr, 0));
}

// The character sets a font can be asked for, by the dialog's writing
// systems (its script box).
static const std::pair<QFontDatabase::WritingSystem, TFontCharset> kWritingSystemCharsets[] = {
    {QFontDatabase::Latin, ANSI_CHARSET},           {QFontDatabase::SimplifiedChinese, GB2312_CHARSET},
    {QFontDatabase::TraditionalChinese, 136},       {QFontDatabase::Japanese, 128},
    {QFontDatabase::Korean, 129},                   {QFontDatabase::Greek, 161},
    {QFontDatabase::Cyrillic, 204},                 {QFontDatabase::Thai, 222},
    {QFontDatabase::Hebrew, 177},                   {QFontDatabase::Arabic, 178},
    {QFontDatabase::Vietnamese, 163},               {QFontDatabase::Symbol, SYMBOL_CHARSET}};

// The colours the font dialog offers, as the system's font dialog lists
// them; a font of another colour finds it added as "自定义".
static const std::pair<TColor, const char*> kFontColours[] = {
    {clBlack, "黑色"},  {clMaroon, "褐红色"}, {clGreen, "绿色"},  {clOlive, "橄榄色"}, {clNavy, "深蓝色"},
    {clPurple, "紫色"}, {clTeal, "蓝绿色"},   {clGray, "灰色"},   {clSilver, "银色"},  {clRed, "红色"},
    {clLime, "酸橙色"}, {clYellow, "黄色"},   {clBlue, "蓝色"},   {clFuchsia, "紫红色"}, {clAqua, "浅绿色"},
    {clWhite, "白色"}};

// The font dialog's colour box, in its effects group under strike-out and
// underline, preset to the font's colour; null when the dialog has no such
// group.
static QComboBox* AddFontColourBox(QFontDialog& dialog, TColor colour) {
    QGroupBox* effects = nullptr;
    for (QCheckBox* c : dialog.findChildren<QCheckBox*>())
        if (auto* g = qobject_cast<QGroupBox*>(c->parentWidget())) effects = g;
    auto* layout = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr;
    if (!layout) return nullptr;
    auto* box = new QComboBox(effects);
    box->setObjectName("ColorBox");
    auto* label = new QLabel(QString::fromUtf8("颜色(&C):"), effects);
    label->setBuddy(box);
    auto add = [box](TColor c, const char* name) {
        QPixmap swatch(16, 12);
        swatch.fill(ToQColor(c));
        box->addItem(QIcon(swatch), QString::fromUtf8(name), QVariant::fromValue(qint64(c)));
    };
    int shown = -1;
    for (const auto& [c, name] : kFontColours) {
        if (ColorToRGB(c) == ColorToRGB(colour)) shown = box->count();
        add(c, name);
    }
    if (shown < 0) {
        shown = box->count();
        add(colour, "自定义");
    }
    box->setCurrentIndex(shown);
    layout->addWidget(label);
    layout->addWidget(box);
    return box;
}

static void ApplyFontFields(TFont* font, const std::vector<std::pair<std::string, std::string>>& fields) {
    TFontStyles style = font->Style();
    static const std::pair<const char*, TFontStyle> kStyles[] = {
        {"Bold", fsBold}, {"Italic", fsItalic}, {"Underline", fsUnderline}, {"StrikeOut", fsStrikeOut}};
    for (const auto& [name, value] : fields) {
        if (name == "Name")
            font->SetName(value);
        else if (name == "Size")
            font->SetSize(std::stoi(value));
        else if (name == "Color")
            font->SetColor(ScriptColor(value));
        else if (name == "Charset")
            font->SetCharset(TFontCharset(std::stoi(value)));
        else {
            bool known = false;
            for (const auto& [styleName, s] : kStyles)
                if (name == styleName) {
                    known = true;
                    if (ScriptTrue(value))
                        style << s;
                    else
                        style >> s;
                }
            if (!known) TDialogSeam::Instance().ReportFailure("a font dialog has no field " + name);
        }
    }
    font->SetStyle(style);
}

bool TDialogSeam::FontDialog(const std::string& title, TFont* font) {
    if (!scripted_) {
        OpenerFocusScope focusBack;
        LogShown(title, "font");
        QFont initial = ToQFont(*font, 72);
        initial.setPointSize(std::max(1, font->Size()));
        QFontDialog dialog(initial, QApplication::activeWindow());
        dialog.setWindowTitle(ToQt(title));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        // What the dialog shows at first may differ from the font it was
        // given (the toolkit shows the family it substitutes, without a
        // style that family lacks): whatever the person leaves as shown
        // keeps the program's own value, so stored settings keep "宋体".
        // The script box (the dialog's only combo box holding the writing
        // systems, item i being writing system i) stands for the font's
        // character set: shown preset, and read back when changed.
        QComboBox* script = nullptr;
        for (QComboBox* c : dialog.findChildren<QComboBox*>())
            if (c->count() > int(QFontDatabase::SimplifiedChinese) &&
                c->itemText(int(QFontDatabase::SimplifiedChinese)) ==
                    QFontDatabase::writingSystemName(QFontDatabase::SimplifiedChinese))
                script = c;
        int shownScript = -1;
        if (script) {
            for (const auto& [ws, cs] : kWritingSystemCharsets)
                if (cs == font->Charset()) {
                    script->setCurrentIndex(int(ws));
                    emit script->activated(int(ws));
                }
            shownScript = script->currentIndex();
        }
        QComboBox* colours = AddFontColourBox(dialog, font->Color());
        const int shownColour = colours ? colours->currentIndex() : -1;
        const QFont shown = dialog.currentFont();
        if (dialog.exec() != QDialog::Accepted) return false;
        if (colours && colours->currentIndex() != shownColour)
            font->SetColor(TColor(colours->currentData().toLongLong()));
        if (script && script->currentIndex() != shownScript)
            for (const auto& [ws, cs] : kWritingSystemCharsets)
                if (int(ws) == script->currentIndex()) font->SetCharset(cs);
        const QFont chosen = dialog.selectedFont();
        if (chosen.family() != shown.family()) font->SetName(FromQt(chosen.family()));
        if (chosen.pointSize() > 0 && chosen.pointSize() != shown.pointSize()) font->SetSize(chosen.pointSize());
        TFontStyles style = font->Style();
        auto take = [&](bool now, bool before, TFontStyle s) {
            if (now == before) return;
            if (now)
                style << s;
            else
                style >> s;
        };
        take(chosen.bold(), shown.bold(), fsBold);
        take(chosen.italic(), shown.italic(), fsItalic);
        take(chosen.underline(), shown.underline(), fsUnderline);
        take(chosen.strikeOut(), shown.strikeOut(), fsStrikeOut);
        font->SetStyle(style);
        return true;
    }
    record({TSeamKind::FontDialog, title, title, "", ""});
    if (TSeamAnswer* a = match(TSeamKind::FontDialog, title, title, nullptr)) {
        if (a->Result == 0) return false;
        ApplyFontFields(font, a->Fields);
        return true;
    }
    fail("unexpected font dialog: " + title);
    return false;
}

bool TDialogSeam::ColorDialog(const std::string& title, TColor& color) {
    if (!scripted_) {
        OpenerFocusScope focusBack;
        LogShown(title, "colour");
        QColorDialog dialog(ToQColor(color), QApplication::activeWindow());
        dialog.setWindowTitle(ToQt(title));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        if (dialog.exec() != QDialog::Accepted) return false;
        color = FromQColor(dialog.selectedColor());
        return true;
    }
    record({TSeamKind::ColorDialog, title, title, "", ""});
    if (TSeamAnswer* a = match(TSeamKind::ColorDialog, title, title, nullptr)) {
        if (a->Result == 0) return false;
        color = ScriptColor(a->Value);
        return true;
    }
    fail("unexpected colour dialog: " + title);
    return false;
}

void TDialogSeam::Beep(unsigned type) {
    if (!scripted_) {
        QApplication::beep();
        return;
    }
    record({TSeamKind::Beep, "", std::to_string(type), "", ""});
}

void TDialogSeam::Sound(const std::string& what) {
    if (!scripted_) {
        QApplication::beep();
        return;
    }
    record({TSeamKind::Beep, "", what, "", ""});
}

// ------------------------------------------------------------ script

TSeamScript::TSeamScript() { TDialogSeam::Instance().Install(); }
TSeamScript::~TSeamScript() { TDialogSeam::Instance().Uninstall(); }

void TSeamScript::ExpectMessage(const std::string& textContains, int result, const std::string& caption,
                                std::function<void(TCustomForm*)> whileShown) {
    TSeamAnswer a;
    a.Kind = TSeamKind::MessageBox;
    a.Text = textContains;
    a.Caption = caption;
    a.Result = result;
    a.Action = std::move(whileShown);
    Expect(std::move(a));
}

void TSeamScript::ExpectForm(const std::string& form, TModalResult result,
                             std::vector<std::pair<std::string, std::string>> fields,
                             std::function<void(TCustomForm*)> action) {
    TSeamAnswer a;
    a.Kind = TSeamKind::ModalForm;
    a.Form = form;
    a.Result = result;
    a.Fields = std::move(fields);
    a.Action = std::move(action);
    Expect(std::move(a));
}

void TSeamScript::ExpectInput(const std::string& caption, const std::string& value, bool ok) {
    TSeamAnswer a;
    a.Kind = TSeamKind::InputQuery;
    a.Caption = caption;
    a.Value = value;
    a.Result = ok ? 1 : 0;
    Expect(std::move(a));
}

void TSeamScript::ExpectFile(TSeamKind kind, const std::string& fileName, bool ok) {
    TSeamAnswer a;
    a.Kind = kind;
    a.Value = fileName;
    a.Result = ok ? 1 : 0;
    Expect(std::move(a));
}

void TSeamScript::ExpectFont(std::vector<std::pair<std::string, std::string>> fields, bool ok) {
    TSeamAnswer a;
    a.Kind = TSeamKind::FontDialog;
    a.Fields = std::move(fields);
    a.Result = ok ? 1 : 0;
    Expect(std::move(a));
}

void TSeamScript::ExpectColor(TColor color, bool ok) {
    TSeamAnswer a;
    a.Kind = TSeamKind::ColorDialog;
    a.Value = std::to_string(long(color));
    a.Result = ok ? 1 : 0;
    Expect(std::move(a));
}

void TSeamScript::ShowForReal(const std::string& form) {
    TSeamAnswer a;
    a.Kind = TSeamKind::ModalForm;
    a.Form = form;
    a.ShownForReal = true;
    a.Repeat = true;
    Expect(std::move(a));
}

std::vector<std::string> TSeamScript::Texts() const {
    std::vector<std::string> out;
    for (const TSeamRecord& r : Shown()) out.push_back(r.Text);
    return out;
}

// ------------------------------------------------------------ lookup

TControl* FindControl(TComponent* root, const std::string& name) {
    if (!root) return nullptr;
    if (TComponent* c = root->FindComponent(name))
        if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TControl* c = FindControl(root->Components(i), name)) return c;
    return nullptr;
}
