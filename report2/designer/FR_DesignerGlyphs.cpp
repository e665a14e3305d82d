/*
 * Maps this window's tool-bar button names to the commands whose pictures they show, and leaves
 * the drawing to the shared designkit glyph functions. frDesignerGlyph looks the name up in a
 * static table and gives nullptr for a name the table lacks. frColorButtonGlyph turns a colour
 * button's name into a kind. frToolPicture passes a tool's bitmap bytes straight through.
 */
#include "report2/designer/FR_DesignerGlyphs.h"

#include <map>

#include "designkit/DesignGlyphs.h"

namespace {

// This window's buttons by the command whose picture they show.
const std::map<std::string, std::string>& pictureOf() {
    // Built once on the first call and then reused. Lookup is by key, so the out-of-number order
    // of the AlB entries makes no difference. Each value is the command name handed to
    // DesignGlyph.
    static const std::map<std::string, std::string> all = {
        {"FileBtn1", "new"},
        {"FileBtn2", "open"},
        {"FileBtn3", "save"},
        {"FileBtn4", "preview"},
        {"CutB", "cut"},
        {"CopyB", "copy"},
        {"PstB", "paste"},
        {"UndoB", "undo"},
        {"RedoB", "redo"},
        {"ZB1", "bringToFront"},
        {"ZB2", "sendToBack"},
        {"SelAllB", "selectAll"},
        {"PgB1", "addPage"},
        {"PgB2", "deletePage"},
        {"PgB3", "pageOptions"},
        {"PgB4", "addDialog"},
        {"GB1", "grid"},
        {"GB2", "alignToGrid"},
        {"GB3", "fitToGrid"},
        {"HelpBtn", "help"},
        {"ExitB", "close"},
        {"OB1", "select"},
        {"OB2", "text"},
        {"OB3", "band"},
        {"OB4", "picture"},
        {"OB5", "subReport"},
        {"OB6", "line"},
        {"Align1", "alignLeft"},
        {"Align2", "alignHCenter"},
        {"Align3", "alignWindowHCenter"},
        {"Align4", "spreadAcross"},
        {"Align5", "alignRight"},
        {"Align6", "alignTop"},
        {"Align7", "alignVCenter"},
        {"Align8", "alignWindowVCenter"},
        {"Align9", "spreadDown"},
        {"Align10", "alignBottom"},
        {"AlB1", "textLeft"},
        {"AlB2", "textRight"},
        {"AlB3", "textCenter"},
        {"AlB8", "textJustify"},
        {"AlB4", "textTurn"},
        {"AlB6", "textTop"},
        {"AlB5", "textMiddle"},
        {"AlB7", "textBottom"},
        {"FnB1", "bold"},
        {"FnB2", "italic"},
        {"FnB3", "underline"},
        {"HlB1", "highlight"},
        {"FrB1", "frameTop"},
        {"FrB2", "frameLeft"},
        {"FrB3", "frameBottom"},
        {"FrB4", "frameRight"},
        {"FrB5", "frameAll"},
        {"FrB6", "frameNone"},
        {"StB1", "frameStyle"},
        {"InsertFields", "insertFields"},
    };
    return all;
}

} // namespace

std::unique_ptr<TBitmap> frDesignerGlyph(const std::string& name) {
    const auto& all = pictureOf();
    // Example: "CutB" finds "cut" and returns DesignGlyph("cut"). "ClB1" is not in this table, so
    // it gives nullptr here; colour buttons go through frColorButtonGlyph instead.
    const auto it = all.find(name);
    return it == all.end() ? nullptr : designkit::DesignGlyph(it->second);
}

std::unique_ptr<TBitmap> frColorButtonGlyph(const std::string& name, TColor color, TColor none) {
    // "ClB1" gives "fill", "ClB2" gives "font" and "ClB3" gives "frame". Any other name gives an
    // empty kind, which is still passed on to ColorButtonGlyph.
    const char* kind = name == "ClB1" ? "fill" : name == "ClB2" ? "font" : name == "ClB3" ? "frame" : "";
    return designkit::ColorButtonGlyph(kind, color, none);
}

std::unique_ptr<TBitmap> frToolPicture(const std::string& bytes) { return designkit::ToolPicture(bytes); }
