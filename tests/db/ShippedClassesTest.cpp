// The classes the database file the build ships comes with: the basic
// classes of the Chinese Library Classification, each once, under the root
// of the tree with a key of the width the tree window gives the classes it
// adds there. Read from a copy of build/db/ombry.dat, the file a fresh
// program folder gets.
#include "AdoFixture.h"

#include "support/TestNames.h"

#include <filesystem>

namespace {

struct ClassRow {
    const char* name;
    const char* code;
    const char* title;
};

const ClassRow basicClasses[] = {
    {"A", "A", "马克思主义、列宁主义、毛泽东思想、邓小平理论"},
    {"B", "B", "哲学、宗教"},
    {"C", "C", "社会科学总论"},
    {"D", "D", "政治、法律"},
    {"E", "E", "军事"},
    {"F", "F", "经济"},
    {"G", "G", "文化、科学、教育、体育"},
    {"H", "H", "语言、文字"},
    {"I", "I", "文学"},
    {"J", "J", "艺术"},
    {"K", "K", "历史、地理"},
    {"N", "N", "自然科学总论"},
    {"O", "O", "数理科学和化学"},
    {"P", "P", "天文学、地球科学"},
    {"Q", "Q", "生物科学"},
    {"R", "R", "医药、卫生"},
    {"S", "S", "农业科学"},
    {"T", "T", "工业技术"},
    {"U", "U", "交通运输"},
    {"V", "V", "航空、航天"},
    {"X", "X", "环境科学、安全科学"},
    {"Z", "Z", "综合性图书"},
};

// A path in the build folder.
std::string inBuild(const std::string& rest) {
    std::string path = BUILD_DIR;
    path += rest;
    return path;
}

class ShippedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string shipped = inBuild("/db/ombry.dat");
        ASSERT_TRUE(FileExists(shipped)) << "the build made no " << shipped;
        copy_ = inBuild("/shipped-classes-" + std::to_string(getpid()) + ".dat");
        std::filesystem::copy_file(shipped, copy_, std::filesystem::copy_options::overwrite_existing);
        conn_.SetLoginPrompt(false);
        conn_.SetConnectionString(connectionString(copy_));
        conn_.Open();
    }
    void TearDown() override {
        conn_.Close();
        DeleteFile(copy_);
    }
    // Every row of a query, columns joined by "|".
    std::vector<std::string> rows(const std::string& sql, const std::vector<Variant>& values = {}) {
        TADOQuery q;
        q.SetConnection(&conn_);
        q.SetStatement({sql, values});
        q.Open();
        std::vector<std::string> out;
        for (q.First(); !q.Eof(); q.Next()) {
            std::string row;
            for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + q.Fields()[i]->AsString();
            out.push_back(row);
        }
        return out;
    }
    std::string copy_;
    TADOConnection conn_;
};

class ShippedClass : public ShippedDatabase, public ::testing::WithParamInterface<ClassRow> {};

// A class under the root has the root's key "00" followed by four digits.
bool isFirstLevelKey(const std::string& key) {
    if (key.size() != 6 || key.compare(0, 2, "00") != 0) return false;
    for (size_t i = 2; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

TEST_P(ShippedClass, standsUnderTheRootOnceWithItsName) {
    const ClassRow& c = GetParam();
    const auto found = rows("select sKey, SortName, ParentKey from Type where SortCode = ?", {c.code});
    ASSERT_EQ(found.size(), 1u) << c.code;
    const std::string key = found[0].substr(0, found[0].find('|'));
    EXPECT_TRUE(isFirstLevelKey(key)) << key;
    EXPECT_EQ(found[0], key + "|" + c.title + "|00");
}

INSTANTIATE_TEST_SUITE_P(Basic, ShippedClass, ::testing::ValuesIn(basicClasses), RowName());

// Nothing more is shipped (no test class, no second level), the keys are
// distinct and they order the tree as the classification orders its
// letters.
TEST_F(ShippedDatabase, holdsTheBasicClassesAloneInTheirOrder) {
    std::vector<std::string> expected;
    for (const ClassRow& c : basicClasses) expected.push_back(c.code);
    EXPECT_EQ(rows("select SortCode from Type order by sKey"), expected);
    EXPECT_EQ(rows("select count(distinct sKey) from Type"), (std::vector<std::string>{"22"}));
}

} // namespace
