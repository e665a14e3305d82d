// The peer of the start-up benchmark: the least a Qt program does to show
// a dialog like the program's login window (its title, size, three labelled
// boxes and two buttons), with the same Chinese catalogue of the toolkit's
// texts. It links Qt Widgets alone.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator toolkitTexts;
    if (toolkitTexts.load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);

    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("用户登陆"));
    dialog.resize(300, 170);
    const char* labels[] = {"用户编号：", "用户名称：", "用户密码:"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), &dialog);
        label->setGeometry(30, 20 + 32 * i, 72, 20);
    }
    auto* code = new QComboBox(&dialog);
    code->addItem("Admin");
    code->setGeometry(110, 18, 160, 20);
    auto* name = new QLineEdit(&dialog);
    name->setReadOnly(true);
    name->setGeometry(110, 50, 160, 20);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(110, 82, 160, 20);
    auto* ok = new QPushButton(QString::fromUtf8("确定"), &dialog);
    ok->setGeometry(60, 132, 75, 25);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), &dialog);
    cancel->setGeometry(165, 132, 75, 25);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    code->setFocus();
    return dialog.exec();
}
