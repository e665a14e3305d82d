// A text object written into a prepared page: its expressions replaced by
// their display texts, a value with line breaks as several lines, values
// never expanded twice, suppressed repeats, the script that hides it, the
// highlight for one record and the tag's values.
#include "EngineFixture.h"

#include "SysUtils.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"

namespace {

class PreparedRecord : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        EngineParser->OnGetValue = [this](const std::string& n, Variant& v) { report->GetVariableValue(n, v); };
        EngineParser->OnFunction = [this](const std::string& n, const Variant& a, const Variant& b, const Variant& c,
                                          Variant& v) { report->DoFunction(n, a, b, c, v); };
        ScriptVariables->Clear();
        memo.Name = "Memo1";
        memo.StreamMode = 1;
        PrintingMode = true;
    }
    void TearDown() override {
        PrintingMode = false;
        CurrentView = nullptr;
        CurrentReport = nullptr;
        report.reset();
        Report2Test::TearDown();
    }
    // The records written, read back as prepared text objects.
    std::vector<std::unique_ptr<TfrMemoView>> write(int times = 1) {
        TMemoryStream s;
        for (int i = 0; i < times; ++i) memo.WritePrepared(s);
        s.SetPosition(0);
        std::vector<std::unique_ptr<TfrMemoView>> out;
        while (s.Position() < s.Size()) {
            EXPECT_EQ(StreamReadByte(s), gtMemo);
            auto m = std::make_unique<TfrMemoView>();
            m->StreamMode = 1;
            m->ReadFromStream(s);
            out.push_back(std::move(m));
        }
        return out;
    }
    void compileScript(const std::string& text) {
        TfrLines errors;
        EngineInterpreter->CompileScript({text}, memo.Script, errors);
        ASSERT_TRUE(errors.empty());
    }
    std::unique_ptr<TfrReport> report;
    TfrMemoView memo;
};

TEST_F(PreparedRecord, expressionsAreReplacedByTheirDisplayTexts) {
    ScriptVariables->SetVariable("TITLE", "三国演义");
    ScriptVariables->SetVariable("PRICE", 12.5);
    memo.Memo = {"书名: [Title]", "定价: [Price #N0.2] 元", "", "[2*3]"};
    auto r = write();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->Memo, (TfrLines{"书名: 三国演义", "定价: 12.50 元", "", "6"}));
}

TEST_F(PreparedRecord, aValueWithLineBreaksBecomesLinesAndIsNeverExpandedAgain) {
    ScriptVariables->SetVariable("NOTE", std::string("甲\r\n乙"));
    ScriptVariables->SetVariable("RAW", "[Note]");
    memo.Memo = {"[Note]", "[Raw]"};
    auto r = write();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->Memo, (TfrLines{"甲", "乙", "[Note]"}));
}

TEST_F(PreparedRecord, textOnlyKeepsItsBrackets) {
    memo.Memo = {"[2*3]"};
    memo.Flags |= flTextOnly;
    EXPECT_EQ(write()[0]->Memo, TfrLines{"[2*3]"});
}

TEST_F(PreparedRecord, aSuppressedRepeatIsWrittenOnce) {
    memo.Memo = {"[Class]"};
    memo.Flags |= flSuppressRepeated;
    ScriptVariables->SetVariable("CLASS", "文学");
    EXPECT_EQ(write(2).size(), 1u);
    ScriptVariables->SetVariable("CLASS", "历史");
    EXPECT_EQ(write(1).size(), 1u);
}

TEST_F(PreparedRecord, anObjectItsScriptHidesWritesNothing) {
    memo.Memo = {"x"};
    CurrentView = &memo;
    compileScript("if [Hide] = 1 then Visible := False");
    ScriptVariables->SetVariable("HIDE", 1);
    EXPECT_TRUE(write().empty());
}

TEST_F(PreparedRecord, aHighlightThatHoldsChangesThisRecordOnly) {
    memo.Memo = {"[Amount]"};
    memo.HighlightStr = "[Amount] > 100";
    memo.Highlight.FillColor = TColor(0x00FFFF);
    memo.Highlight.FontColor = TColor(0xFF);
    ScriptVariables->SetVariable("AMOUNT", 150);
    auto high = write();
    ASSERT_EQ(high.size(), 1u);
    EXPECT_EQ(high[0]->FillColor, TColor(0x00FFFF));
    EXPECT_EQ(high[0]->Font.Color(), TColor(0xFF));
    EXPECT_TRUE(high[0]->Font.Style().Contains(fsBold));
    // The object itself keeps its look for the next record.
    EXPECT_EQ(memo.FillColor, frClNone);
    ScriptVariables->SetVariable("AMOUNT", 50);
    EXPECT_EQ(write()[0]->FillColor, frClNone);
    // A condition that cannot be computed is the build's error, as any
    // expression of the object is: swallowed, it left the normal look on
    // every record without a word.
    memo.HighlightStr = "[Amount] > (";
    try {
        write();
        ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Message, "表达式错误: 缺少“)”（[Amount] > (）");
    }
}

TEST_F(PreparedRecord, theTagShowsItsValuesInTheRecordOnly) {
    memo.Memo = {"x"};
    memo.Tag = "ID [Id]";
    ScriptVariables->SetVariable("ID", 42);
    EXPECT_EQ(write()[0]->Tag, "ID 42");
    EXPECT_EQ(memo.Tag, "ID [Id]");
}

} // namespace
