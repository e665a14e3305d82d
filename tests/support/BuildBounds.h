// Designs that press on what bounds a report build, and what either report
// engine's build does with each: the same outcome from both, and where the
// build stops, the same words under its 错误 box. The engines' objects,
// scripts and measures differ, their bounds do not: a row says what its
// design is in words and in the few figures an engine's test turns into a
// design of its own (a line's height is the engine's own line of the text).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "BuildCeilings.h"
#include "SysUtils.h"
#include "support/TestNames.h"

enum class BoundDesign {
    // A data band of one record that may split and stretch, holding a text
    // of `Lines` lines "第1行", "第2行", ... that stretches with it, below
    // a page header (shown on the first page too) that leaves `Room`
    // pixels under it on every page, counted from what `RoomLines` lines
    // of the text need (the engine's own measure). With `ThinPage` that room is
    // the one of that page only, and every other page has the whole page
    // below a header of 20 pixels. With `InTitle` the band is the report's
    // title band instead.
    //   Builds: every line prints once, in order, each part of the text
    //   in a box no shorter than its lines and inside its page.
    SplitText,
    // A script sets Left, Top, Width and Height of a data band and of a
    // text, each to `Value` as the script writes it.
    //   Each reads back as `Held`; but a Width or a Height below 0 stands
    //   nowhere on a page, and the script stops saying
    //   “Width”不能是负数（Value）.
    ScriptSize,
    // A list of `Rows` records in a band 30 pixels tall, whose script is
    // `BandScript`; each record `Texts` texts `Text` (lines parted by
    // '\n') 200 pixels wide, one over the other, each with its own script
    // `TextScript` (where TEXTNAME stands for the text's name); after the
    // list a footer with the text "完". With `Links`, the report's
    // dictionary has the variables V1 = 'x' and, for k up to `Links`,
    // Vk = Copy(Vk-1 + Vk-1, 1, 1): a chain whose every link names the one
    // before twice, under no category. With `BuiltTwice` the report is
    // built a second time.
    //   Builds (each time): the texts print in the order `Printed` gives
    //   (parted by '|'), each standing on its page and reaching no farther
    //   than a script may set a size.
    ScriptedList,
    // A list of `Rows` records in a band `BandHeight` pixels tall, each a
    // text of `Letters` letters "x" and the record's number, 600 pixels
    // wide; each record on a page of its own with `PageEachRecord`.
    LongTextList,
    // A list of one record whose text, named by `Letters` letters "N",
    // names nothing the report knows.
    //   Stops under the 错误 box, which quotes the text's name only to its
    //   first BuildCeilings::MostQuotedName letters, then "……": the whole
    //   box no more than a few thousand characters.
    LongName,
};

// The ceiling a row lowers while it builds, to `To` (pages, or bytes).
enum class LoweredCeiling { None, Pages, HeldBytes, WrittenBytes, Text, TextTotal, Seconds };

struct BuildBoundRow {
    const char* name;
    BoundDesign Design;
    // SplitText.
    int Room = 0;
    int RoomLines = 0;
    int Lines = 40;
    int ThinPage = 0;
    bool InTitle = false;
    // ScriptSize.
    const char* Value = nullptr;
    int Held = 0;
    // ScriptedList and LongTextList.
    int Rows = 0;
    const char* BandScript = nullptr;
    const char* Text = nullptr;
    const char* TextScript = nullptr;
    const char* Printed = nullptr;
    int Texts = 1;
    int Links = 0;
    // With Links: each link is worked out once in a use of the last, so
    // the build names the first link no more than twice for each time it
    // names the last (see ChainNames).
    bool LinksWorkedOutOnce = false;
    bool BuiltTwice = false;
    int Letters = 0;
    int BandHeight = 20;
    bool PageEachRecord = false;
    // The engine's end-of-page event finds the memory gone (throws
    // std::bad_alloc).
    bool MemoryRunsOut = false;
    // The memory the build may take on (none when 0), so that work that
    // copies what it walks fails however fast the machine.
    int64_t MemoryRoom = 0;
    LoweredCeiling Lowered = LoweredCeiling::None;
    int64_t To = 0;
    // Where the build stops: the box's last paragraph (the whole text of
    // a box that names a bound), no page kept, and no more than
    // `PagesBegun` pages begun on the way when that is set. Where it
    // builds: nullptr.
    const char* Said = nullptr;
    int PagesBegun = 0;
};

// Lowers the ceiling the row names to its `To`; what the returned call
// puts back.
inline std::function<void()> LowerCeiling(const BuildBoundRow& row) {
    auto lowered = [](auto& ceiling, auto to) {
        const auto was = std::exchange(ceiling, to);
        return std::function<void()>([&ceiling, was] { ceiling = was; });
    };
    switch (row.Lowered) {
    case LoweredCeiling::None: break;
    case LoweredCeiling::Pages: return lowered(BuildCeilings::MostPages, int(row.To));
    case LoweredCeiling::HeldBytes: return lowered(BuildCeilings::MostHeldBytes, row.To);
    case LoweredCeiling::WrittenBytes: return lowered(BuildCeilings::MostWrittenBytes, row.To);
    case LoweredCeiling::Text: return lowered(BuildCeilings::MostText, size_t(row.To));
    case LoweredCeiling::TextTotal: return lowered(BuildCeilings::MostTextTotal, row.To);
    case LoweredCeiling::Seconds: return lowered(BuildCeilings::MostBuildSeconds, double(row.To));
    }
    return [] {};
}

// The names a build of a LinksWorkedOutOnce row looks up, counted as the
// engine asks for each: the first link of the chain, and the last. Worked
// out once in a use, each link names the one before it twice, so the first
// is named twice for each time the last is, however long the chain.
struct ChainNames {
    int Links = 0;
    int64_t First = 0, Last = 0;
    // Counts `name`; true once the first link is named more often than a
    // chain worked out once in each use names it: the build is then to
    // end, so that the row fails at once rather than working on for
    // minutes.
    bool Count(const std::string& name) {
        auto is = [&name](int k) { return SameText(name, "V" + std::to_string(k)); };
        if (is(1)) ++First;
        if (is(Links)) ++Last;
        return First > 2 * Last;
    }
};

// A megabyte: the text ceiling as rows lower it, so that a script reaches
// it in a few steps.
constexpr int64_t kLoweredText = int64_t(1) << 20;

inline const BuildBoundRow kBuildBounds[] = {
    // ---- room for a text split over pages
    {.name = "noRoom", .Design = BoundDesign::SplitText, .Room = 0, .Said = "页面没有可打印的高度"},
    {.name = "onePixel", .Design = BoundDesign::SplitText, .Room = 1, .Said = "页面没有可打印的高度"},
    {.name = "aPixelLessThanALine", .Design = BoundDesign::SplitText, .Room = -1, .RoomLines = 1,
     .Said = "页面没有可打印的高度"},
    {.name = "oneLine", .Design = BoundDesign::SplitText, .Room = 0, .RoomLines = 1},
    {.name = "aPixelMoreThanALine", .Design = BoundDesign::SplitText, .Room = 1, .RoomLines = 1},
    // The second engine lost every line past the 1,102nd of 20,000.
    {.name = "twentyThousandLinesTenAPage", .Design = BoundDesign::SplitText, .Room = 0, .RoomLines = 10,
     .Lines = 20000},
    // Page 2 alone has less room than a line: the pages after it hold the
    // rest.
    {.name = "onlyPageTwoThinnerThanALine", .Design = BoundDesign::SplitText, .Room = -1, .RoomLines = 1,
     .Lines = 200, .ThinPage = 2},
    // The same text in the title band, which starts the first page before
    // its headers: page 2 was taken for the roomiest page, and the build
    // was refused.
    {.name = "onlyPageTwoThinnerThanALineUnderTheTitle", .Design = BoundDesign::SplitText, .Room = -1,
     .RoomLines = 1, .Lines = 200, .ThinPage = 2, .InTitle = true},

    // ---- places and sizes a script sets
    {.name = "zero", .Design = BoundDesign::ScriptSize, .Value = "0", .Held = 0},
    {.name = "one", .Design = BoundDesign::ScriptSize, .Value = "1", .Held = 1},
    // Width and Height of -1 and of the smallest int were taken, and what
    // followed the band printed over it or above the page.
    {.name = "minusOne", .Design = BoundDesign::ScriptSize, .Value = "-1", .Held = -1},
    {.name = "tenMetres", .Design = BoundDesign::ScriptSize, .Value = "37795", .Held = 37795},
    {.name = "aPixelPastTenMetres", .Design = BoundDesign::ScriptSize, .Value = "37796", .Held = 37795},
    {.name = "theLargestInt", .Design = BoundDesign::ScriptSize, .Value = "2147483647", .Held = 37795},
    {.name = "theSmallestInt", .Design = BoundDesign::ScriptSize, .Value = "-2147483648", .Held = -37795},
    // A band as high as an int: each record on a page of its own, cut at
    // its end; nothing lands above a page's top (the second engine put
    // the second record and the footer at -1,000,000).
    {.name = "aBandAsHighAsAnInt", .Design = BoundDesign::ScriptedList, .Rows = 2,
     .BandScript = "begin Height := 2147483647 end", .Text = "行[LINE#]", .Printed = "行1|行2|完"},
    // A text as high as an int is as high as a script may set a size (the
    // second engine made it 1,000,000 pixels).
    {.name = "aTextAsHighAsAnInt", .Design = BoundDesign::ScriptedList, .Rows = 2, .Text = "行[LINE#]",
     .TextScript = "begin Height := 2147483647 end", .Printed = "行1|行2|完"},
    // Their mirrors put the second record and the footer above the page,
    // printed nowhere, or over the first record, with no box.
    {.name = "aBandAsLowAsAnInt", .Design = BoundDesign::ScriptedList, .Rows = 2,
     .BandScript = "begin Height := -2147483648 end", .Text = "行[LINE#]",
     .Said = "“Height”不能是负数（-2147483648）"},
    {.name = "aBandAPixelBelowNothing", .Design = BoundDesign::ScriptedList, .Rows = 2,
     .BandScript = "begin Height := -1 end", .Text = "行[LINE#]", .Said = "“Height”不能是负数（-1）"},
    {.name = "aTextAsLowAsAnInt", .Design = BoundDesign::ScriptedList, .Rows = 2, .Text = "行[LINE#]",
     .TextScript = "begin Height := -2147483648 end", .Said = "“Height”不能是负数（-2147483648）"},
    {.name = "theNextBandAsHighAsAnIntAboveThePage", .Design = BoundDesign::ScriptedList, .Rows = 2,
     .BandScript = "begin CurY := -2147483648 end", .Text = "行[LINE#]",
     .Said = "“CurY”不能是负数（-2147483648）"},
    {.name = "theNextBandAPixelAboveThePage", .Design = BoundDesign::ScriptedList, .Rows = 2,
     .BandScript = "begin CurY := -1 end", .Text = "行[LINE#]", .Said = "“CurY”不能是负数（-1）"},
    // The place at the page's very top is a place on the page.
    {.name = "theNextBandAtThePagesTop", .Design = BoundDesign::ScriptedList, .Rows = 2,
     .BandScript = "begin CurY := 0 end", .Text = "行[LINE#]", .Printed = "行1|行2|完"},

    // ---- texts a script or a text makes, under a ceiling of a megabyte
    {.name = "doubledNoTime", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'ab'; i := 0; while i < 0 do begin S := S + S; i := i + 1 end end",
     .Text = "[LENGTH(S)]", .Printed = "2|完", .Lowered = LoweredCeiling::Text, .To = kLoweredText},
    {.name = "doubledOnce", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'ab'; i := 0; while i < 1 do begin S := S + S; i := i + 1 end end",
     .Text = "[LENGTH(S)]", .Printed = "4|完", .Lowered = LoweredCeiling::Text, .To = kLoweredText},
    // 2 to the 20th letters: the ceiling itself.
    {.name = "doubledToTheCeiling", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 20 do begin S := S + S; i := i + 1 end end",
     .Text = "[LENGTH(S)]", .Printed = "1048576|完", .Lowered = LoweredCeiling::Text, .To = kLoweredText},
    {.name = "aByteJoinedPastTheCeiling", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 20 do begin S := S + S; i := i + 1 end end",
     .Text = "[LENGTH(S + 'b')]", .Lowered = LoweredCeiling::Text, .To = kLoweredText,
     .Said = "文本超过 1 MB, 已停止生成."},
    // Doubled as often as an int counts: it stops at the ceiling, at once
    // (the second engine was still doubling at 120 s and 1.8 GB).
    {.name = "doubledTheLargestNumberOfTimes", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'ab'; i := 0; while i < 2147483647 do begin S := S + S; i := i + 1 end end",
     .Text = "[LENGTH(S)]", .Lowered = LoweredCeiling::Text, .To = kLoweredText, .Said = "文本超过 1 MB, 已停止生成."},
    // A date format of 131,072 letters, each a date of ten.
    {.name = "aDateFormatPastTheCeiling", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin F := 'c'; i := 0; while i < 17 do begin F := F + F; i := i + 1 end end",
     .Text = "[LENGTH(FormatDateTime(F, 0))]", .Lowered = LoweredCeiling::Text, .To = kLoweredText,
     .Said = "文本超过 1 MB, 已停止生成."},
    // A text of twenty lines, each the same value of 64 KB.
    {.name = "aTextsOwnLinesPastTheCeiling", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 16 do begin S := S + S; i := i + 1 end end",
     .Text = "[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]\n[S]",
     .Lowered = LoweredCeiling::Text, .To = kLoweredText, .Said = "文本超过 1 MB, 已停止生成."},
    // Lines of 64 KB added to a text by its own script, twenty times.
    {.name = "linesAddedPastTheCeiling", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 16 do begin S := S + S; i := i + 1 end end",
     .Text = "行", .TextScript = "begin i := 0; while i < 20 do begin TEXTNAME.Memo.Add(S); i := i + 1 end end",
     .Lowered = LoweredCeiling::Text, .To = kLoweredText, .Said = "文本超过 1 MB, 已停止生成."},

    // ---- what a build's texts and variables hold together, under a total
    // of 4 MB
    // Eight texts each given three lines of 256 KB by their scripts, and
    // hidden: 6 MB held by texts that print nothing (a hundred of 15 MB
    // each held 1.5 GB).
    {.name = "hiddenTextsPastTheTotal", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 18 do begin S := S + S; i := i + 1 end end", .Text = "行",
     .TextScript = "begin Visible := False; i := 0; while i < 3 do begin TEXTNAME.Memo.Add(S); i := i + 1 end end",
     .Texts = 8, .Lowered = LoweredCeiling::TextTotal, .To = int64_t(4) << 20,
     .Said = "报表的文本和变量超过 4 MB, 已停止生成."},
    {.name = "hiddenTextsWithinTheTotal", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 18 do begin S := S + S; i := i + 1 end end", .Text = "行",
     .TextScript = "begin Visible := False; i := 0; while i < 3 do begin TEXTNAME.Memo.Add(S); i := i + 1 end end",
     .Printed = "完", .Texts = 4, .Lowered = LoweredCeiling::TextTotal, .To = int64_t(4) << 20},
    // Twenty-four array entries of 256 KB each (SetArray's entries held
    // 2.3 GB).
    {.name = "arrayEntriesPastTheTotal", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 18 do begin S := S + S; i := i + 1 end end",
     .Text = "[LENGTH(S)]", .TextScript = "begin i := 0; while i < 24 do begin SetArray('A', i, S); i := i + 1 end end",
     .Lowered = LoweredCeiling::TextTotal, .To = int64_t(4) << 20, .Said = "报表的文本和变量超过 4 MB, 已停止生成."},
    {.name = "arrayEntriesWithinTheTotal", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin S := 'a'; i := 0; while i < 18 do begin S := S + S; i := i + 1 end end",
     .Text = "[LENGTH(S)]", .TextScript = "begin i := 0; while i < 8 do begin SetArray('A', i, S); i := i + 1 end end",
     .Printed = "262144|完", .Lowered = LoweredCeiling::TextTotal, .To = int64_t(4) << 20},

    // ---- time where a build writes nothing
    // Two thousand million hidden rows, past a ceiling lowered to nothing:
    // every record looks at the clock (the second engine ran on at 120 s
    // with no word, and Cancel did not end it).
    {.name = "hiddenRowsPastTheTime", .Design = BoundDesign::ScriptedList, .Rows = 2000000000,
     .BandScript = "begin Visible := False end", .Text = "行[LINE#]", .Lowered = LoweredCeiling::Seconds, .To = 0,
     .Said = "报表生成超过 0 秒, 已停止生成."},
    // Thirty links, each naming the one before twice: two to the 29th
    // workings-out of the first, unless each variable is worked out once
    // in a use. The names the build looks up are counted, not its time.
    {.name = "aDictionaryChainOfThirtyLinks", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .Text = "[LENGTH(V30)]", .Printed = "1|完", .Links = 30, .LinksWorkedOutOnce = true},
    // Variables before any category are what reading a dictionary takes
    // for an old one's and turns into categories: the design a build puts
    // back must still hold them as variables for the next build.
    {.name = "aDictionaryStartingWithAVariableBuiltTwice", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .Text = "[V1][V2]", .Printed = "xx|完", .Links = 2, .BuiltTwice = true},
    // A script adds a million lines to a text: each line added costs one
    // line, not the whole text counted again (100,000 took 17.7 s; the
    // time is BM_MemoAddLines's to measure, the row keeps the ceiling).
    {.name = "aMillionLinesAddedByAScript", .Design = BoundDesign::ScriptedList, .Rows = 1, .Text = "行",
     .TextScript = "begin Visible := False; i := 0;"
                   " while i < 1000000 do begin TEXTNAME.Memo.Add(''); i := i + 1 end end",
     .Printed = "完"},

    // A mask of 16 MB for FormatText, each letter a place for a character
    // of the text: the mask is walked once, the build taking on no more
    // than half a gigabyte (copied a character at a time it held 1.7 GB
    // and took two minutes; BM_FormatTextLongMask measures the time).
    {.name = "aFormatMaskOfSixteenMegabytes", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .BandScript = "begin M := 'a'; i := 0; while i < 24 do begin M := M + M; i := i + 1 end end",
     .Text = "[LENGTH(FormatText(M, 'x'))]", .Printed = "16777216|完", .MemoryRoom = int64_t(512) << 20},

    // ---- the error box
    // An object named by 65,535 letters made a box of 65 KB, its button
    // below the screen.
    {.name = "aTextNamedBySixtyFiveThousandLetters", .Design = BoundDesign::LongName, .Letters = 65535},

    // ---- pages dense with long texts, and the bytes and pages a build keeps
    // One-pixel rows of 10,000 letters: one page would hold more than a
    // page may (the second engine ran out of memory at 3.4 GB).
    {.name = "densePage", .Design = BoundDesign::LongTextList, .Rows = 100000, .Letters = 10000, .BandHeight = 1,
     .Said = "报表一页的内容超过 8 MB, 已停止生成.", .PagesBegun = 2},
    {.name = "pastThePages", .Design = BoundDesign::LongTextList, .Rows = 100, .Letters = 10, .PageEachRecord = true,
     .Lowered = LoweredCeiling::Pages, .To = 20, .Said = "报表超过 20 页, 已停止生成.", .PagesBegun = 21},
    {.name = "pastTheHeldBytes", .Design = BoundDesign::LongTextList, .Rows = 100000, .Letters = 3000,
     .Lowered = LoweredCeiling::HeldBytes, .To = int64_t(1) << 20, .Said = "报表占用内存超过 1 MB, 已停止生成.",
     .PagesBegun = 2000},
    // Rows of like texts pack to little: what the pages come to as written
    // stops the build.
    {.name = "pastTheWrittenBytes", .Design = BoundDesign::LongTextList, .Rows = 100000, .Letters = 3000,
     .Lowered = LoweredCeiling::WrittenBytes, .To = int64_t(4) << 20, .Said = "报表内容超过 4 MB, 已停止生成.",
     .PagesBegun = 2000},
    {.name = "memoryRunningOut", .Design = BoundDesign::LongTextList, .Rows = 200, .Letters = 10,
     .MemoryRunsOut = true, .Said = "内存不足, 已停止生成报表."},

    // ---- how deep a chain of dictionary variables resolves
    // Thirty-one links are as deep as either engine works a chain out; a
    // link more is too deep, and both say so (the second engine said
    // 符号没定义 "V1", of a variable its dictionary has).
    {.name = "aDictionaryChainOfThirtyOneLinks", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .Text = "[LENGTH(V31)]", .Printed = "1|完", .Links = 31},
    {.name = "aDictionaryChainOfThirtyTwoLinks", .Design = BoundDesign::ScriptedList, .Rows = 1,
     .Text = "[LENGTH(V32)]", .Links = 32, .Said = "表达式嵌套过深"},
};
