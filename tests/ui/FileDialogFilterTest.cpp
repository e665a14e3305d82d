// The open dialogs list the files their filter asks for, whatever the
// filter's name holds: each filter the program's open dialogs use is opened
// for real (the toolkit's own dialog) on a folder holding a file it matches
// and one it does not; the matching file must be listed alone, and a click
// on it and Enter must open it, as a person would.
#include <gtest/gtest.h>

#include "support/RealDialog.h"
#include "support/TestNames.h"

#include "Dialogs.h"
#include "TestKit.h"
#include "Controls_p.h"

#include <QAbstractItemView>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

struct FilterRow {
    const char* name;
    const char* filter;
    const char* file;
};

// The dialog's file view that shows (list or details, as last left).
QAbstractItemView* FileView(QWidget* dialog) {
    for (const char* name : {"listView", "treeView"})
        if (auto* v = dialog->findChild<QAbstractItemView*>(name); v && v->isVisible()) return v;
    return nullptr;
}

std::set<std::string> Listed(QAbstractItemView* view) {
    std::set<std::string> names;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r) {
        const QModelIndex i = view->model()->index(r, 0, root);
        if (i.flags() & Qt::ItemIsEnabled) names.insert(i.data().toString().toStdString());
    }
    return names;
}

class OpenDialogFilter : public ::testing::TestWithParam<FilterRow> {};

TEST_P(OpenDialogFilter, listsTheMatchingFileAndOpensItOnAClick) {
    const FilterRow& row = GetParam();
    EnsureApplication();
    const fs::path folder = fs::path(BUILD_DIR) / "test-output" / "file-dialogs" / row.name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* f : {row.file, "说明.txt"}) std::ofstream(folder / f) << "x";

    std::set<std::string> listed;
    TOpenDialog dialog(nullptr);
    bool opened = false;
    const bool seen = AnswerRealDialog(
        [&] {
            dialog.SetTitle("打开");
            dialog.SetInitialDir(folder.string());
            dialog.SetFilter(row.filter);
            opened = dialog.Execute();
        },
        [&](QWidget* w) {
            QAbstractItemView* view = FileView(w);
            if (view) {
                // The folder is read in the background; a file that never
                // comes is told below, with what was listed.
                (void)WaitUntil([&] { return Listed(view).count(row.file) > 0; }, "the file to be listed");
                listed = Listed(view);
            }
            if (!view || !listed.count(row.file)) {
                SendKeyToWidget(w, VK_ESCAPE);
                return;
            }
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r) {
                const QModelIndex i = view->model()->index(r, 0, root);
                if (i.data().toString() != QString::fromUtf8(row.file)) continue;
                view->scrollTo(i);
                SendClickToWidget(view->viewport(), view->visualRect(i).center());
            }
            SendKeyToWidget(w, VK_RETURN);
        });
    ASSERT_TRUE(seen) << "no dialog showed";
    EXPECT_EQ(listed, std::set<std::string>{row.file});
    EXPECT_TRUE(opened);
    EXPECT_EQ(fs::path(dialog.FileName()), folder / row.file);
}

// The filters as the program's open dialogs give them.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenDialogFilter,
    ::testing::Values(
        FilterRow{"readerPhoto", "图片文件 (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|所有文件 (*.*)|*.*", "张三.jpg"},
        FilterRow{"importWizardWorkbook",
                  "Excel文件 (*.xls;*.xlsx)|*.xls;*.xlsx|dBase文件 (*.dbf)|*.dbf|所有文件 (*.*)|*.*", "图书.xlsx"},
        FilterRow{"restoreBackup", "备份文件 (*.RKB)|*.RKB", "Bck20261213.RKB"},
        FilterRow{"dataUpgradeDatabase", "本系统数据库 (*.dat;*.mdb)|*.dat;*.mdb|所有文件 (*.*)|*.*", "ombry.mdb"},
        // A name whose brackets list other patterns than the filter's:
        // what applies is the filter's.
        FilterRow{"nameListsOtherPatterns", "图片 (*.bmp)|*.png", "封面.png"}),
    RowName());

} // namespace
