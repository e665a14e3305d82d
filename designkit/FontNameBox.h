// The font name box of a designer's text toolbar: the five fonts chosen
// last on top, newest first, then every installed family alphabetically.
// The recent fonts live in the registry as "Font0".."Font4" with their type
// bits in "FontType0".."FontType4"; a recent font no longer installed is
// dropped and its slot cleared. The list rules are plain functions so that
// a test reads them without a window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace designkit {

// Type bits of a listed font: 4 marks a scalable (outline) face.
constexpr int kScalableFont = 4;
constexpr int kRecentFonts = 5;

struct TRecentFont {
    std::string Name;
    int Type = 0;
};

// The recent fonts stored under key that are still installed, newest
// first; every slot is written back, the dropped ones empty and 0.
std::vector<TRecentFont> LoadRecentFonts(const std::string& key, const std::vector<std::string>& installed);
// name goes to the top, once; the sixth and older fall off.
void ChooseRecentFont(std::vector<TRecentFont>& recent, const TRecentFont& font);
void SaveRecentFonts(const std::string& key, const std::vector<TRecentFont>& recent);

// The sample of the font under the pointer while a font list is open: a
// small window without a frame of its own (200 x 50) that shows the font's
// name in that font, 18 points high.
class TFontPreview : public TForm {
public:
    explicit TFontPreview(TComponent* owner);
    std::string ClassName() const override { return "TfrFontPreview"; }
    TPanel* Panel = nullptr;
    void ShowSample(const std::string& name);
};

class TFontNameBox : public TComboBox {
public:
    explicit TFontNameBox(TComponent* owner);
    ~TFontNameBox() override;
    std::string ClassName() const override { return "TFontNameBox"; }
    // The type bits of item index (4 a scalable face), as the font list
    // reports them; those of a recent font as they were kept.
    int FontType(int index) const;
    // The sample shown beside the open list; hidden while the list is shut.
    TFontPreview* Preview() const { return preview_.get(); }
    // The list had no room below the box and opened above it.
    bool DroppedUp() const { return droppedUp_; }
    // The closed box shows the scalable mark left of the name.
    bool MarkShown() const { return markShown_; }

    // Where the recent fonts are kept; empty restores the default.
    void SetRecentKey(const std::string& key);
    const std::string& RecentKey() const { return key_; }
    // Lists the recent fonts and the installed families again.
    void PopulateFonts();
    int RecentCount() const { return int(recent_.size()); }
    // Shows name without telling anyone (the selection's font).
    void ShowFont(const std::string& name);
    // A person chose a font from the list or typed one and pressed Enter;
    // the font is at the top of the recent ones by then.
    std::function<void(const std::string& name)> OnFontChosen;

private:
    void chosen();
    void opening();
    void drawItem(int index, TRect r, TOwnerDrawState state);
    // The closed box shows the scalable mark beside a scalable face's name.
    void showMark();
    bool markShown_ = false;
    std::string key_;
    std::vector<TRecentFont> recent_;
    std::vector<int> types_;
    std::unique_ptr<TFontPreview> preview_;
    bool loading_ = false, droppedUp_ = false;
};

} // namespace designkit
