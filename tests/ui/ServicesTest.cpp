// Registry settings, clipboard formats, help command lines and sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Clipbrd.h"
#include "Registry.h"
#include "Shell.h"
#include "Sound.h"
#include "SysUtils.h"
#include "TestKit.h"

namespace {

// Fixture that points the registry at a file of its own before each test and resets that
// redirection afterwards.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per test: ctest runs them in parallel processes.
        path = std::string(BUILD_DIR) + "/ui_registry_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        // Removing any file left by an earlier run makes every test start from an empty registry,
        // which the first OpenKey without create and the first defaulted ReadInteger rely on.
        std::filesystem::remove(path);
        SetRegistryFileForTesting(path);
    }
    // Undoes the redirection made in SetUp once the test ends; the file itself stays on disk.
    void TearDown() override { SetRegistryFileForTesting(""); }
    std::string path;
};

TEST_F(RegistryTest, typedValuesRoundTripUnderAKey) {
    TRegistry r;
    // Opening without the create flag fails on the fresh file; only the second call, with create
    // set, makes the key.
    ASSERT_FALSE(r.OpenKey("Software\\Quillory\\Designer", false));
    ASSERT_TRUE(r.OpenKey("Software\\Quillory\\Designer", true));
    r.WriteString("Title", "报表设计");
    r.WriteInteger("Left", -20);
    r.WriteBool("Visible", true);
    r.CloseKey();
    TRegistry again;
    // A second TRegistry reopening the same key shows the values outlived CloseKey and were not
    // kept only in the first object.
    ASSERT_TRUE(again.OpenKey("Software\\Quillory\\Designer", false));
    EXPECT_EQ(again.ReadString("Title"), "报表设计");
    EXPECT_EQ(again.ReadInteger("Left"), -20);
    EXPECT_TRUE(again.ReadBool("Visible"));
    // A value written as a string and read back as an integer throws ERegistryException rather
    // than being converted.
    EXPECT_THROW(again.ReadInteger("Title"), ERegistryException);
}

TEST_F(RegistryTest, regIniFileReadsDefaultsAndErasesSections) {
    TRegIniFile ini("Software\\Quillory");
    // Until the value is written, ReadInteger returns the caller's default, 7 here; after
    // EraseSection removes the whole Toolbar section, the default comes back.
    EXPECT_EQ(ini.ReadInteger("Toolbar", "Top", 7), 7);
    ini.WriteInteger("Toolbar", "Top", 30);
    ini.WriteString("Toolbar", "Dock", "上");
    EXPECT_EQ(ini.ReadInteger("Toolbar", "Top", 7), 30);
    EXPECT_EQ(ini.ReadString("Toolbar", "Dock", ""), "上");
    ini.EraseSection("Toolbar");
    EXPECT_EQ(ini.ReadInteger("Toolbar", "Top", 7), 7);
}

// Between one Open and Close several formats are placed together, and each is still readable
// afterwards: the text, the Csv buffer and the raw VCLDBIF bytes.
TEST(Clipboard, severalFormatsInOneOpenClose) {
    TClipboard* c = Clipboard();
    c->Open();
    c->SetAsText("a\tb");
    c->SetBuffer("Csv", {'a', ',', 'b'});
    c->SetBuffer("VCLDBIF", {1, 2, 3});
    c->Close();
    EXPECT_EQ(c->AsText(), "a\tb");
    EXPECT_TRUE(c->HasFormat("Csv"));
    EXPECT_EQ(c->GetBuffer("VCLDBIF"), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(ClipboardMimeType("Rich Text Format"), "text/rtf");
}

// Builds a help file and a folder of the same name beside it holding one page; HelpTarget maps a
// command line naming a page to that page's path in the folder.
TEST(Shell, helpCommandLineMapsToAnExistingPageAndNothingElse) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(BUILD_DIR) / "ui_help";
    fs::create_directories(dir / "help");
    std::ofstream(dir / "help.chm") << "x";
    std::ofstream(dir / "help" / "borrow.htm") << "<html></html>";
    std::string chm = (dir / "help.chm").string();
    EXPECT_EQ(HelpTarget("HH.exe " + chm + "::/borrow.htm"), (dir / "help" / "borrow.htm").string());
    // A missing page falls back to the help file itself, while a missing help file or a command
    // line of another program gives an empty result, and WinExecHelp refuses the latter.
    EXPECT_EQ(HelpTarget("HH.exe " + chm + "::/missing.htm"), chm);
    EXPECT_EQ(HelpTarget("HH.exe /nowhere/none.chm::/a.htm"), "");
    EXPECT_EQ(HelpTarget("rm -rf /tmp/x"), "");
    EXPECT_FALSE(WinExecHelp("rm -rf /tmp/x"));
}

// The help ships beside the program: a bare file name is found there, not
// in the folder the program was started from.
TEST(Shell, helpFileWithoutAFolderIsTheOneBesideTheProgram) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(BUILD_DIR) / ("ui_help_exe_" + std::to_string(getpid()));
    fs::create_directories(dir / "guide");
    std::ofstream(dir / "guide.chm") << "x";
    std::ofstream(dir / "guide" / "a.htm") << "<html></html>";
    SetExeDirForTesting(dir.string());
    EXPECT_EQ(HelpFilePath("HH.exe guide.chm::/a.htm"), (dir / "guide.chm").string());
    EXPECT_EQ(HelpTarget("HH.exe guide.chm::/a.htm"), (dir / "guide" / "a.htm").string());
    EXPECT_EQ(HelpTarget("HH.exe guide.chm"), (dir / "guide.chm").string());
    // HelpFilePath builds the path beside the program even when no such file exists, while
    // HelpTarget, which needs the file, gives an empty result.
    EXPECT_EQ(HelpFilePath("HH.exe none.chm::/a.htm"), (dir / "none.chm").string());
    EXPECT_EQ(HelpTarget("HH.exe none.chm::/a.htm"), "");
    EXPECT_EQ(HelpFilePath("rm -rf /tmp/x"), "");
    SetExeDirForTesting("");
    fs::remove_all(dir);
}

// A wave the program plays is heard, no longer accepted and dropped; a
// file that is no wave plays nothing.
TEST(Sound, wavFromMemoryIsCheckedAndBeepsAreRecorded) {
    TSeamScript script;
    const char wav[] = "RIFF\x24\0\0\0WAVEfmt ";
    // sizeof covers the whole array, including its terminating null; the test expects the
    // header-bearing buffer to play and the text buffer to be refused.
    EXPECT_TRUE(PlaySoundFromMemory(wav, sizeof wav));
    EXPECT_FALSE(PlaySoundFromMemory("garbage!garbage!", 16));
    MessageBeep(MB_ICONSTOP);
    // Only the played wave and the beep are recorded, both as Beep entries and in order; the
    // refused buffer adds none. The wave's entry carries the text "wave", the beep's the number of
    // its style.
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].Kind, TSeamKind::Beep);
    EXPECT_EQ(script.Shown()[0].Text, "wave");
    EXPECT_EQ(script.Shown()[1].Kind, TSeamKind::Beep);
    EXPECT_EQ(script.Shown()[1].Text, std::to_string(MB_ICONSTOP));
}

} // namespace
