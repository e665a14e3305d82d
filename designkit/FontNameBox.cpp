#include "designkit/FontNameBox.h"

#include <algorithm>

#include "Registry.h"
#include "Screen.h"
#include "SysUtils.h"

namespace designkit {

namespace {

const char* const kDefaultKey = "\\Software\\Zelvora\\MRUFont";

std::string slot(const char* what, int n) { return what + std::to_string(n); }

std::vector<std::string> installedFamilies() {
    std::vector<std::string> names;
    TStrings* fonts = Screen->Fonts();
    for (int i = 0; i < fonts->Count(); ++i) names.push_back(fonts->Strings(i));
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

std::vector<TRecentFont> LoadRecentFonts(const std::string& key, const std::vector<std::string>& installed) {
    TRegistry reg;
    std::vector<TRecentFont> recent;
    if (!reg.OpenKey(key, true)) return recent;
    for (int n = 0; n < kRecentFonts; ++n) {
        TRecentFont f;
        if (reg.ValueExists(slot("Font", n))) f.Name = reg.ReadString(slot("Font", n));
        if (reg.ValueExists(slot("FontType", n))) f.Type = reg.ReadInteger(slot("FontType", n));
        if (!f.Name.empty() && std::find(installed.begin(), installed.end(), f.Name) != installed.end())
            recent.push_back(f);
    }
    reg.CloseKey();
    SaveRecentFonts(key, recent);
    return recent;
}

void ChooseRecentFont(std::vector<TRecentFont>& recent, const TRecentFont& font) {
    std::erase_if(recent, [&](const TRecentFont& f) { return f.Name == font.Name; });
    recent.insert(recent.begin(), font);
    if (recent.size() > size_t(kRecentFonts)) recent.resize(kRecentFonts);
}

void SaveRecentFonts(const std::string& key, const std::vector<TRecentFont>& recent) {
    TRegistry reg;
    if (!reg.OpenKey(key, true)) return;
    for (int n = 0; n < kRecentFonts; ++n) {
        const bool used = n < int(recent.size());
        reg.WriteString(slot("Font", n), used ? recent[size_t(n)].Name : std::string());
        reg.WriteInteger(slot("FontType", n), used ? recent[size_t(n)].Type : 0);
    }
    reg.CloseKey();
}

TFontNameBox::TFontNameBox(TComponent* owner) : TComboBox(owner), key_(kDefaultKey) {
    SetWidth(150);
    SetDropDownCount(12);
    OnSelect = [this](TObject*) { chosen(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        chosen();
    };
}

void TFontNameBox::SetRecentKey(const std::string& key) { key_ = key.empty() ? std::string(kDefaultKey) : key; }

void TFontNameBox::PopulateFonts() {
    loading_ = true;
    const std::string text = GetText();
    const std::vector<std::string> installed = installedFamilies();
    recent_ = LoadRecentFonts(key_, installed);
    Items()->BeginUpdate();
    Items()->Clear();
    for (const TRecentFont& f : recent_) Items()->Add(f.Name);
    for (const std::string& n : installed) Items()->Add(n);
    Items()->EndUpdate();
    SetText(text);
    loading_ = false;
}

void TFontNameBox::ShowFont(const std::string& name) {
    loading_ = true;
    if (GetText() != name) SetText(name);
    loading_ = false;
}

void TFontNameBox::chosen() {
    if (loading_) return;
    const std::string name = GetText();
    // Only an installed family is a font; what was typed otherwise waits.
    const int at = Items()->IndexOf(name);
    if (name.empty() || at < 0) return;
    // The first entry is the newest already: choosing it changes no list.
    if (at > 0) {
        ChooseRecentFont(recent_, {name, kScalableFont});
        SaveRecentFonts(key_, recent_);
        PopulateFonts();
        SetText(name);
    }
    if (OnFontChosen) OnFontChosen(name);
}

} // namespace designkit
