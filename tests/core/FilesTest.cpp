// INI files, streams and the file helpers, on files in a fresh temporary
// folder per test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Classes.h"
#include "IniFiles.h"
#include "SysUtils.h"

namespace {

class FilesTest : public testing::Test {
protected:
    // The name from GetTempFileName only serves as a unique stem. That file is deleted and a
    // folder named after it plus "_d/" is made, ending in a slash so tests can append file names
    // directly.
    void SetUp() override {
        std::string f = GetTempFileName();
        DeleteFile(f);
        dir_ = f + "_d/";
        ASSERT_TRUE(ForceDirectories(dir_));
    }
    void TearDown() override {
        // Only files directly in the folder are deleted before RemoveDir, so a test that makes
        // subfolders must remove them itself.
        for (const auto& n : ListFiles(dir_, "*")) DeleteFile(dir_ + n);
        RemoveDir(dir_);
    }
    std::string dir_;
};

// Section and key names match regardless of case. Values are trimmed of surrounding blanks and of
// double quotes. An existing empty value returns "", not the default.
TEST_F(FilesTest, iniKeysAndSectionsIgnoreCase) {
    std::string path = dir_ + "ConSQL.ini";
    AtomicWriteFile(path, "; comment\r\n[Server]\r\nPath=\r\nName = Main \r\n\r\n[Other]\r\nX=\"quoted\"\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("server", "PATH", "default"), "");
    EXPECT_EQ(ini.ReadString("SERVER", "name", ""), "Main");
    EXPECT_EQ(ini.ReadString("Other", "x", ""), "quoted");
    EXPECT_EQ(ini.ReadString("Missing", "x", "dflt"), "dflt");
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_TRUE(ini.ValueExists("server", "path"));
    EXPECT_FALSE(ini.ValueExists("server", "user"));
    // Writing changes only the affected line or appends one. The comment, blank line and other
    // spacing in the file are kept byte for byte.
    ini.WriteString("SERVER", "path", "/data/ombry.dat");
    ini.WriteString("server", "Timeout", "5");
    // The existing key keeps its spelling; the new key lands at the end of
    // its section, before the blank line; everything else stays.
    EXPECT_EQ(ReadFileBytes(path), "; comment\r\n[Server]\r\nPath=/data/ombry.dat\r\nName = Main \r\nTimeout=5\r\n\r\n"
                                   "[Other]\r\nX=\"quoted\"\r\n");
    TStringList keys;
    // ReadSection lists key names in file order as spelled on disk. ReadSections lists section
    // names, and Values on the ReadSectionValues result finds "Timeout" by lower-case name.
    ini.ReadSection("server", &keys);
    EXPECT_EQ(keys.CommaText(), "Path,Name,Timeout");
    ini.ReadSections(&keys);
    EXPECT_EQ(keys.CommaText(), "Server,Other");
    ini.ReadSectionValues("Server", &keys);
    EXPECT_EQ(keys.Values("timeout"), "5");
}

TEST_F(FilesTest, iniIsGbkOnDiskAndWrittenAtOnce) {
    std::string path = dir_ + "ConnectSQL.ini";
    {
        // Every write goes to disk, and the object is scoped so the file is checked after it is
        // gone. Section, key and value text are stored on disk as bytes that differ from the UTF-8
        // source text. Booleans are stored as 1 and dates in the short date format.
        TIniFile ini(path);
        ini.WriteString("图书", "名称", "中文");
        ini.WriteInteger("Main", "Count", 12);
        ini.WriteBool("Main", "On", true);
        ini.WriteDate("Main", "Day", EncodeDate(2024, 3, 5));
        ini.WriteFloat("Main", "Rate", 0.5);
    }
    EXPECT_EQ(ReadFileBytes(path), "[\xCD\xBC\xCA\xE9]\r\n\xC3\xFB\xB3\xC6=\xD6\xD0\xCE\xC4\r\n"
                                   "[Main]\r\nCount=12\r\nOn=1\r\nDay=2024-03-05\r\nRate=0.5\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("图书", "名称", ""), "中文");
    // A date value is not a number, so ReadInteger gives the default. Likewise ReadDate rejects
    // the bare "12" and returns its default of 7.
    EXPECT_EQ(ini.ReadInteger("main", "count", 0), 12);
    EXPECT_EQ(ini.ReadInteger("main", "on", 0), 1);
    EXPECT_EQ(ini.ReadInteger("main", "day", -1), -1); // not a number
    EXPECT_TRUE(ini.ReadBool("main", "on", false));
    EXPECT_EQ(ini.ReadDate("main", "day", 0).Val, EncodeDate(2024, 3, 5).Val);
    EXPECT_EQ(ini.ReadDate("main", "count", 7).Val, 7);
    EXPECT_EQ(ini.ReadFloat("main", "rate", 0), 0.5);
    // DeleteKey matches the key regardless of case. EraseSection drops the header together with
    // all its keys, and both changes are on disk at once.
    ini.DeleteKey("main", "RATE");
    ini.EraseSection("图书");
    EXPECT_EQ(ReadFileBytes(path), "[Main]\r\nCount=12\r\nOn=1\r\nDay=2024-03-05\r\n");
}

TEST_F(FilesTest, iniSeesAnotherWritersChanges) {
    std::string path = dir_ + "shared.ini";
    TIniFile a(path), b(path);
    EXPECT_EQ(b.ReadString("S", "K", "none"), "none");
    // The longer value shows b rereads the file changed by a, rather than answering from what it
    // read first.
    a.WriteString("S", "K", "from a, longer");
    EXPECT_EQ(b.ReadString("S", "K", "none"), "from a, longer");
}

TEST_F(FilesTest, iniWriteFailureRaisesAndKeepsMemory) {
    // The folder does not exist, so reads give defaults. The write must raise an exception naming
    // the path, and afterwards the key is still absent in memory.
    TIniFile ini(dir_ + "no/such/folder/x.ini");
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
    try {
        ini.WriteString("S", "K", "v");
        FAIL();
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message, "无法写入 " + dir_ + "no/such/folder/x.ini");
    }
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
}

TEST_F(FilesTest, iniSavedAsUtf8WithMarkStillReads) {
    std::string path = dir_ + "edited.ini";
    // A file starting with the UTF-8 byte-order mark and holding UTF-8 text is read too.
    AtomicWriteFile(path, "\xEF\xBB\xBF[Server]\r\nPath=/数据/ombry.dat\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Server", "Path", ""), "/数据/ombry.dat");
}

TEST_F(FilesTest, memIniWritesOnlyOnUpdateFile) {
    std::string path = dir_ + "mem.ini";
    // TMemIniFile keeps changes in memory; nothing exists on disk until UpdateFile writes them.
    TMemIniFile ini(path);
    ini.WriteString("A", "B", "C");
    EXPECT_FALSE(FileExists(path));
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\nB=C\r\n");
}

TEST_F(FilesTest, atomicReplaceFileSwapsContentWhole) {
    std::string src = dir_ + "new.dat", dst = dir_ + "ombry.dat";
    AtomicWriteFile(dst, "old contents");
    AtomicWriteFile(src, std::string(100000, 'n'));
    chmod(dst.c_str(), 0640);
    // The source is copied over the destination, not moved, and leaves no temporary files. A
    // missing source raises EInOutError and leaves the old 100000-byte destination untouched.
    AtomicReplaceFile(src, dst);
    EXPECT_EQ(ReadFileBytes(dst), std::string(100000, 'n'));
    EXPECT_TRUE(FileExists(src));
    // No temporary files left beside it.
    EXPECT_EQ(ListFiles(dir_, "*"), (std::vector<std::string>{"new.dat", "ombry.dat"}));
    EXPECT_THROW(AtomicReplaceFile(dir_ + "missing", dst), EInOutError);
    EXPECT_EQ(FileSize(dst), 100000);
}

TEST_F(FilesTest, copyFileHonoursFailIfExists) {
    std::string a = dir_ + "a.txt", b = dir_ + "b.txt";
    AtomicWriteFile(a, "A");
    AtomicWriteFile(b, "B");
    // With the fail-if-exists flag set, copying onto an existing file returns false and leaves it
    // as it was. A missing source returns false and creates no target.
    EXPECT_FALSE(CopyFile(a, b, true));
    EXPECT_EQ(ReadFileBytes(b), "B");
    EXPECT_TRUE(CopyFile(a, b, false));
    EXPECT_EQ(ReadFileBytes(b), "A");
    EXPECT_TRUE(CopyFile(a, dir_ + "c.txt", true));
    EXPECT_FALSE(CopyFile(dir_ + "none", dir_ + "d.txt", false));
    EXPECT_FALSE(FileExists(dir_ + "d.txt"));
    EXPECT_TRUE(RenameFile(dir_ + "c.txt", dir_ + "e.txt"));
    // RenameFile refuses an existing target, so e.txt is still there to delete.
    EXPECT_FALSE(RenameFile(dir_ + "e.txt", b)); // never overwrites
    EXPECT_TRUE(DeleteFile(dir_ + "e.txt"));
    EXPECT_FALSE(FileExists(dir_ + "e.txt"));
}

TEST_F(FilesTest, forceDirectoriesMakesEveryLevel) {
    std::string deep = dir_ + "x/y/z";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    // Levels are removed deepest first because RemoveDir runs one folder at a time and TearDown
    // removes only top-level files.
    RemoveDir(deep);
    RemoveDir(dir_ + "x/y");
    RemoveDir(dir_ + "x");
}

TEST(Paths, pieces) {
    // ExtractFilePath keeps the trailing slash and ExtractFileDir drops it. ExtractFileExt looks
    // only at the last name, so the dot in "a.b" is ignored. ChangeFileExt appends when there is
    // no extension.
    EXPECT_EQ(ExtractFilePath("/opt/app/Data/ombry.dat"), "/opt/app/Data/");
    EXPECT_EQ(ExtractFileDir("/opt/app/Data/ombry.dat"), "/opt/app/Data");
    EXPECT_EQ(ExtractFileName("/opt/app/Data/ombry.dat"), "ombry.dat");
    EXPECT_EQ(ExtractFileExt("/opt/app/ConSQL.ini"), ".ini");
    EXPECT_EQ(ExtractFileExt("/opt/a.b/file"), "");
    EXPECT_EQ(ChangeFileExt("/opt/r.frf", ".bak"), "/opt/r.bak");
    EXPECT_EQ(ChangeFileExt("/opt/r", ".bak"), "/opt/r.bak");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt"), "/opt/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/"), "/opt/");
    EXPECT_EQ(ExpandFileName("/a/b/../c/./d"), "/a/c/d");
}

TEST(Paths, exeDirIsTheProgramFolderUnlessOverridden) {
    // ExeDir ends with a slash and holds the test program. An override gains a trailing slash, and
    // an empty override restores the real folder.
    std::string real = ExeDir();
    EXPECT_EQ(real.back(), '/');
    EXPECT_TRUE(FileExists(real + "test_core"));
    SetExeDirForTesting("/tmp/somewhere");
    EXPECT_EQ(ExeDir(), "/tmp/somewhere/");
    SetExeDirForTesting("");
    EXPECT_EQ(ExeDir(), real);
}

TEST(Streams, memoryStreamReadWriteSeek) {
    TMemoryStream m;
    m.WriteBuffer("hello world");
    EXPECT_EQ(m.Size(), 11);
    // On 11 bytes, -5 from the end is position 6, where "world" starts. Reading one byte past the
    // end raises EReadError.
    EXPECT_EQ(m.Seek(-5, soFromEnd), 6);
    char buf[5];
    m.ReadBuffer(buf, 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    try {
        m.ReadBuffer(buf, 1);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "读取数据出错");
    }
    m.SetPosition(0);
    // "J" overwrites the first byte and SetSize(5) truncates, giving "Jello". CopyFrom with count
    // 0 copies the whole source from its start, even though m's position is 1.
    m.WriteBuffer("J");
    m.SetSize(5);
    EXPECT_EQ(m.Bytes(), "Jello");
    TStringStream s;
    s.CopyFrom(&m, 0);
    EXPECT_EQ(s.DataString(), "Jello");
    s.SetPosition(1);
    EXPECT_EQ(s.ReadString(3), "ell");
}

// Many small writes (a built page's fields) and a write past the end after
// a seek, through the buffer's quick path, against what was written.
TEST(Streams, memoryStreamKeepsEverySmallWriteInOrder) {
    TMemoryStream m;
    std::string expected;
    // Each pass writes the low 1 to 4 bytes of i, little-endian, by i % 4. Every four passes write
    // 10 bytes, 250000 in all.
    for (uint32_t i = 0; i < 100000; ++i) {
        const uint8_t b[4] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), uint8_t(i >> 24)};
        m.WriteBuffer(b, 1 + i % 4);
        expected.append(reinterpret_cast<const char*>(b), 1 + i % 4);
    }
    EXPECT_EQ(m.Bytes(), expected);
    // A positive offset from the end places the position 3 bytes past the data. Writing "ab" there
    // fills the gap with three zero bytes and grows the size by 5.
    m.Seek(3, soFromEnd);
    m.WriteBuffer("ab");
    EXPECT_EQ(m.Size(), int64_t(expected.size()) + 5);
    EXPECT_EQ(m.Bytes().substr(expected.size()), std::string("\0\0\0ab", 5));
}

TEST(Streams, fileStreamModesAndErrors) {
    std::string path = GetTempFileName();
    {
        // fmCreate makes or truncates the file and writes "abc".
        TFileStream f(path, fmCreate);
        f.WriteBuffer("abc");
    }
    {
        // fmOpenReadWrite keeps the existing bytes, so after seeking to the end "def" is appended,
        // giving size 6.
        TFileStream f(path, fmOpenReadWrite | fmShareDenyNone);
        f.Seek(0, soFromEnd);
        f.WriteBuffer("def");
        EXPECT_EQ(f.Size(), 6);
    }
    TFileStream r(path, fmOpenRead);
    // ReadRest reads from the current position to the end.
    EXPECT_EQ(r.ReadRest(), "abcdef");
    DeleteFile(path);
    try {
        // Once the file is deleted, opening it for reading raises EFOpenError quoting the path.
        // Creating a file inside a missing folder raises EFCreateError.
        TFileStream missing(path, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message, "无法打开文件 \"" + path + "\"");
    }
    try {
        TFileStream bad("/nonexistent-folder/x.dat", fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, "无法创建文件 \"/nonexistent-folder/x.dat\"");
    }
}

TEST(Streams, stringListThroughStreamIsGbk) {
    TStringList l;
    l.Add("读者");
    TMemoryStream m;
    // Each string is saved followed by CRLF, in bytes that differ from the UTF-8 source, and
    // LoadFromStream turns them back into the same text.
    l.SaveToStream(&m);
    EXPECT_EQ(m.Bytes(), "\xB6\xC1\xD5\xDF\r\n");
    m.SetPosition(0);
    TStringList back;
    back.LoadFromStream(&m);
    EXPECT_EQ(back[0], "读者");
}

} // namespace
