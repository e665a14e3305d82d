/*
 * Defines the shared script object pointers, each starting as nullptr, and two lookup tables that
 * are built once, on their first call, and then returned by reference: the colour names with their
 * values, and the band type names in band-type order.
 */
#include "report2/script/FR_Globals.h"

TfrParser* EngineParser = nullptr;
TfrInterpretator* EngineInterpreter = nullptr;
TNamedValues* ScriptVariables = nullptr;
TNamedValues* EngineConstants = nullptr;
TfrInstalledFunctions* InstalledFunctions = nullptr;

const std::vector<TfrColorName>& ColorNames() {
    // The seventeen fixed colours come first; the twenty-five system colours are appended after
    // them in array order, each 0x80000000 plus its position, so clScrollBar is 0x80000000 and
    // clInfoBk is 0x80000018.
    static const std::vector<TfrColorName> t = [] {
        std::vector<TfrColorName> v = {
            {"clWhite", 0xFFFFFF}, {"clBlack", 0},         {"clMaroon", 0x80},     {"clGreen", 0x8000},
            {"clOlive", 0x8080},   {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},
            {"clGray", 0x808080},  {"clSilver", 0xC0C0C0}, {"clRed", 0xFF},        {"clLime", 0xFF00},
            {"clYellow", 0xFFFF},  {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
            {"clTransparent", 0x1FFFFFFF},
        };
        const char* system[] = {"clScrollBar",       "clBackground",   "clActiveCaption", "clInactiveCaption",
                                "clMenu",            "clWindow",       "clWindowFrame",   "clMenuText",
                                "clWindowText",      "clCaptionText",  "clActiveBorder",  "clInactiveBorder",
                                "clAppWorkSpace",    "clHighlight",    "clHighlightText", "clBtnFace",
                                "clBtnShadow",       "clGrayText",     "clBtnText",       "clInactiveCaptionText",
                                "clBtnHighlight",    "cl3DDkShadow",   "cl3DLight",       "clInfoText",
                                "clInfoBk"};
        unsigned i = 0;
        for (const char* n : system) v.push_back({n, 0x80000000u + i++});
        return v;
    }();
    return t;
}

const std::vector<std::string>& BandTypeNames() {
    // Twenty-three names, indexed by band type, so their order has to follow the band type
    // numbering.
    static const std::vector<std::string> t = {"报表标题", "报表合计", "页头",     "页脚",     "主项头",  "主项数据",
                                               "主项脚",   "细项头",   "细项数据", "细项脚",   "子细项头", "子细项数据",
                                               "子细项脚", "覆盖",     "栏目头",   "栏目脚",   "分组头",  "分组脚",
                                               "交叉表头", "交叉表数据", "交叉表脚", "子",     "无"};
    return t;
}
