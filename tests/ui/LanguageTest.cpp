// Every text the program shows is Chinese whatever the system's language:
// the toolkit's own file dialog and calendar, from the catalogues shipped in
// the program folder. The real file dialog (no script) is driven through
// the window system and photographed into build/test-output/screens/.
#include <gtest/gtest.h>

#include "ComCtrls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "TestKit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QAbstractButton>
#include <QRegularExpression>
#include <QFontMetrics>
#include <QStyle>

#include "Controls_p.h" // the toolkit's own dialogs and calendar

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A program folder holding the shipped catalogues, made the executable's
// folder, with the program's start-up run on it.
class ToolkitLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("uilang-" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(dir_);
        for (const char* qm : {"qtbase_zh_CN.qm", "qt_zh_CN.qm"})
            fs::copy_file(std::string(BUILD_DIR) + "/program/" + qm, dir_ + qm, fs::copy_options::overwrite_existing);
        SetExeDirForTesting(dir_);
        Application->Initialize();
    }
    void TearDown() override {
        SetExeDirForTesting(std::string(BUILD_DIR) + "/no-such-folder/");
        Application->Initialize();
        fs::remove_all(dir_);
    }
    // Runs `act` on the first modal widget of class W that shows up while
    // `run` blocks in its own loop.
    template <class W>
    void WhileShown(const std::function<void()>& run, const std::function<void(W*)>& act) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!w || seen) return;
            seen = true;
            poll.stop();
            act(w);
        });
        poll.start();
        run();
        EXPECT_TRUE(seen) << "the dialog never showed";
    }
    std::string dir_;
};

std::string LabelText(QWidget* w, const char* name) {
    auto* l = w->findChild<QLabel*>(name);
    return l ? l->text().toStdString() : std::string("<none>");
}

// The backup dialog read "Look in", "File name", "Save", "Cancel"; saving
// over the day's backup asked "... already exists. Do you want to replace
// it?" although a second backup under the default name overwrites.
TEST_F(ToolkitLanguage, saveDialogSpeaksChineseAndOverwritesWithoutAsking) {
    const std::string target = dir_ + "Bck20250310.RKB";
    AtomicWriteFile(target, "old");
    TSaveDialog dialog(nullptr);
    dialog.SetFilter("备份文件 (*.RKB)|*.RKB");
    dialog.SetInitialDir(dir_);
    dialog.SetFileName("Bck20250310.RKB");
    bool executed = false;
    bool askedToReplace = false;
    // Anything asked after Enter, until the dialog is gone, is a question
    // the backup must not ask: it is answered No, and the dialog left.
    QPointer<QFileDialog> asking;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!question) return;
        askedToReplace = true;
        question->reject();
        if (asking) QMetaObject::invokeMethod(asking, &QDialog::reject, Qt::QueuedConnection);
    });
    WhileShown<QFileDialog>(
        [&] { executed = dialog.Execute(); },
        [&](QFileDialog* fd) {
            EXPECT_EQ(LabelText(fd, "lookInLabel"), "查找范围：");
            EXPECT_EQ(LabelText(fd, "fileNameLabel"), "文件名称(&N)：");
            EXPECT_EQ(LabelText(fd, "fileTypeLabel"), "文件类型：");
            // The file's date as the program's Chinese locale writes it,
            // not the system's English "3/10/25 2:05 PM".
            auto* view = fd->findChild<QTreeView*>("treeView");
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* files = view->model();
            const QString name = QStringLiteral("Bck20250310.RKB");
            QModelIndex row;
            // The folder is read in the background; a file never listed is told below.
            ASSERT_TRUE(WaitUntil([&] {
                for (int r = 0; r < files->rowCount(view->rootIndex()); ++r)
                    if (files->index(r, 0, view->rootIndex()).data().toString() == name)
                        row = files->index(r, 3, view->rootIndex());
                return row.isValid();
            }, "the backup to be listed"));
            const QDateTime modified = QFileInfo(QString::fromStdString(target)).lastModified();
            EXPECT_EQ(row.data().toString().toStdString(),
                      QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat).toStdString());
            auto* box = fd->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
            fs::create_directories(std::string(BUILD_DIR) + "/test-output/screens");
            fd->grab().save(QString::fromStdString(std::string(BUILD_DIR) + "/test-output/screens/file-dialog.png"));
            asking = fd;
            watch.start();
            SendKeyToWidget(fd, VK_RETURN);
        });
    watch.stop();
    EXPECT_FALSE(askedToReplace);
    EXPECT_TRUE(executed);
    EXPECT_EQ(dialog.FileName(), target);
}

// Under an English system locale the calendars showed "February 2027" and
// "Mon Tue".
TEST_F(ToolkitLanguage, calendarShowsChineseMonthAndDayNames) {
    TForm form(nullptr);
    auto* cal = new TMonthCalendar(&form);
    cal->SetParent(&form);
    cal->SetDate(EncodeDate(2027, 2, 10));
    ShowAndActivate(&form);
    auto* widget = static_cast<QCalendarWidget*>(WidgetOf(cal));
    auto* month = widget->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toStdString(), "二月");
    EXPECT_EQ(widget->locale().dayName(1, QLocale::ShortFormat).toStdString(), "周一");
}

// The class library's box read "Confirm" over "&Yes", "&No" and "Cancel"
// beside the program's own boxes, which say 是, 否 and 取消.
TEST_F(ToolkitLanguage, messageDlgCaptionAndButtonsAreChinese) {
    std::string title;
    std::vector<std::string> buttons;
    int result = 0;
    WhileShown<QMessageBox>(
        [&] { result = MessageDlg("删除记录吗？", mtConfirmation, {mbYes, mbNo, mbCancel}); },
        [&](QMessageBox* box) {
            title = box->windowTitle().toStdString();
            QAbstractButton* no = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                buttons.push_back(b->text().toStdString());
                if (b->text() == QStringLiteral("否(&N)")) no = b;
            }
            ASSERT_NE(no, nullptr);
            SendClickToWidget(no, no->rect().center());
        });
    EXPECT_EQ(title, "确认");
    EXPECT_EQ(buttons, (std::vector<std::string>{"是(&Y)", "否(&N)", "取消"}));
    EXPECT_EQ(result, mrNo);
}

// A person's words in the dialog: captions, button texts and tips, column
// headings, the cells of the size and type columns, and the list's menu,
// with a mnemonic "(&R)" left out.
bool HasLatinLetters(QString text) {
    static const QRegularExpression mnemonic(QStringLiteral(R"(\(&[A-Za-z]\))"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.remove(mnemonic).contains(latin);
}

// The type column read "Folder" beside Chinese headings, the size column
// "1 bytes" and "5.90 KiB": the toolkit asks for those words where its
// Chinese catalogue does not file them, counts bytes in the system's
// language, and takes the larger units from locale data that has no
// Chinese for them.
TEST_F(ToolkitLanguage, fileDialogListsFolderTypeSizeAndMenuInChinese) {
    fs::create_directories(dir_ + "子目录");
    AtomicWriteFile(dir_ + "Bck20250310.RKB", std::string("\x01\x02\x00\x03", 4));
    AtomicWriteFile(dir_ + "说明.txt", "x");
    AtomicWriteFile(dir_ + "旧备份.RKB", std::string(6042, 'j'));
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("所有文件 (*.*)|*.*");
    dialog.SetInitialDir(dir_);
    WhileShown<QFileDialog>(
        [&] { dialog.Execute(); },
        [&](QFileDialog* fd) {
            auto* view = fd->findChild<QTreeView*>("treeView");
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* files = view->model();
            auto rowOf = [&](const char* name) {
                for (int r = 0; r < files->rowCount(view->rootIndex()); ++r)
                    if (files->index(r, 0, view->rootIndex()).data().toString() == QString::fromUtf8(name)) return r;
                return -1;
            };
            auto cell = [&](const char* name, int column) {
                return files->index(rowOf(name), column, view->rootIndex()).data().toString().toStdString();
            };
            // The types come in after the names, from the toolkit's own thread.
            ASSERT_TRUE(WaitUntil([&] {
                return rowOf("子目录") >= 0 && rowOf("Bck20250310.RKB") >= 0 && rowOf("说明.txt") >= 0 &&
                       rowOf("旧备份.RKB") >= 0 && !cell("Bck20250310.RKB", 2).empty() && !cell("子目录", 2).empty();
            }, "the files listed with their types"));
            EXPECT_EQ(cell("子目录", 2), "文件夹");
            EXPECT_EQ(cell("子目录", 1), "");
            EXPECT_EQ(cell("说明.txt", 1), "1 字节");
            EXPECT_EQ(cell("旧备份.RKB", 1), "5.90 千字节");
            std::vector<std::string> english;
            auto check = [&](const QString& where, const QString& text) {
                if (HasLatinLetters(text)) english.push_back((where + ": " + text).toStdString());
            };
            for (int c = 0; c < files->columnCount(view->rootIndex()); ++c)
                check("heading", files->headerData(c, Qt::Horizontal).toString());
            for (const char* name : {"子目录", "Bck20250310.RKB", "说明.txt", "旧备份.RKB"})
                for (int c : {1, 2}) check(QString::fromUtf8(name), QString::fromStdString(cell(name, c)));
            for (QWidget* w : fd->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                if (auto* l = qobject_cast<QLabel*>(w)) check("label", l->text());
                if (auto* b = qobject_cast<QAbstractButton*>(w)) check("button", b->text());
                check("tip", w->toolTip());
            }
            fs::create_directories(std::string(BUILD_DIR) + "/test-output/screens");
            fd->grab().save(
                QString::fromStdString(std::string(BUILD_DIR) + "/test-output/screens/file-dialog-types.png"));
            // The list's own menu, on the folder, read once it is open.
            std::vector<std::string> menu;
            bool read = false;
            QTimer menuWatch;
            menuWatch.setInterval(20);
            QObject::connect(&menuWatch, &QTimer::timeout, [&] {
                if (read || !MenuOpen()) return;
                menu = OpenMenuCaptions();
                SendKeyToMenu(VK_ESCAPE);
                read = true;
            });
            menuWatch.start();
            const QModelIndex folder = files->index(rowOf("子目录"), 0, view->rootIndex());
            SendClickToWidget(view->viewport(), view->visualRect(folder).center(), mbRight);
            ASSERT_TRUE(WaitUntil([&] { return read; }, "the menu on the folder to be read"));
            EXPECT_FALSE(menu.empty()) << "no menu on the folder";
            for (const std::string& item : menu) check("menu", QString::fromStdString(item));
            EXPECT_EQ(english, std::vector<std::string>{});
            fd->reject();
        });
}

// "5.90 千字节" read "5....字节": the size column was as wide as the
// toolkit's "128.88 GB". The size shows whole, by the view's own measure
// of what the column's text needs and by the text's width in its font.
TEST_F(ToolkitLanguage, fileDialogShowsAWholeSizeInChineseUnits) {
    AtomicWriteFile(dir_ + "旧备份.RKB", std::string(6042, 'j'));
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("所有文件 (*.*)|*.*");
    dialog.SetInitialDir(dir_);
    WhileShown<QFileDialog>(
        [&] { dialog.Execute(); },
        [&](QFileDialog* fd) {
            auto* view = fd->findChild<QTreeView*>("treeView");
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* files = view->model();
            QModelIndex size;
            ASSERT_TRUE(WaitUntil([&] {
                for (int r = 0; r < files->rowCount(view->rootIndex()); ++r)
                    if (files->index(r, 0, view->rootIndex()).data().toString() == QString::fromUtf8("旧备份.RKB"))
                        size = files->index(r, 1, view->rootIndex());
                return size.isValid() && !size.data().toString().isEmpty();
            }, "the file listed with its size"));
            const QString text = size.data().toString();
            EXPECT_EQ(text.toStdString(), "5.90 千字节");
            const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            // The list lays itself out after its rows come in.
            const int needed = std::max(QFontMetrics(view->font()).horizontalAdvance(text) + margins,
                                        static_cast<QAbstractItemView*>(view)->sizeHintForColumn(1));
            EXPECT_TRUE(WaitUntil([&] { return view->columnWidth(1) >= needed; }, "the size column to widen"));
            EXPECT_GE(view->columnWidth(1), QFontMetrics(view->font()).horizontalAdvance(text) + margins);
            EXPECT_GE(view->columnWidth(1), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(1));
            EXPECT_GE(view->visualRect(size).width(), QFontMetrics(view->font()).horizontalAdvance(text) + margins);
            fs::create_directories(std::string(BUILD_DIR) + "/test-output/screens");
            fd->grab().save(
                QString::fromStdString(std::string(BUILD_DIR) + "/test-output/screens/file-dialog-sizes.png"));
            fd->reject();
        });
}

} // namespace
