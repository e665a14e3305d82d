// The designer's undo and redo stacks (100 steps each) and its clipboard
// of copied objects, which belongs to the program and serves every
// designer window after the one that copied. Steps name objects by their
// ID, so a step still applies after other objects came and went.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report2/designer/FR_DesignSurface.h"

class TfrDesignHistory {
public:
    static constexpr int kMaxSteps = 100;

    // A step of kind for objects of the page (ukOrder: the whole page);
    // objects flagged flNoUndo are left out. Empties the redo stack. With
    // nothing to record only OnModified is called.
    void RecordStep(TfrUndoKind kind, TfrPage* page, int pageIndex, const std::vector<TfrView*>& objects);
    // Apply the top step and push its reverse on the other stack; false
    // when the stack is empty or its step belongs to another page.
    bool Undo(TfrPage* page, int pageIndex);
    bool Redo(TfrPage* page, int pageIndex);
    int UndoCount() const { return int(undo_.size()); }
    int RedoCount() const { return int(redo_.size()); }
    void ClearUndo() { undo_.clear(); }
    void ClearRedo() { redo_.clear(); }
    void Clear() {
        undo_.clear();
        redo_.clear();
    }
    // A step was recorded: the report is modified.
    std::function<void()> OnModified;

private:
    struct Entry {
        uint32_t ID = 0;
        std::unique_ptr<TfrView> Copy;
        int Index = -1;
    };
    struct Step {
        TfrUndoKind Kind = ukChange;
        int PageIndex = 0;
        std::vector<Entry> Entries;
        // Bands (by ID) whose child-band link named a deleted child band:
        // restored when the band comes back.
        std::vector<std::pair<uint32_t, std::string>> Links;
    };
    void push(std::vector<Step>& stack, Step step);
    Step makeStep(TfrUndoKind kind, TfrPage* page, int pageIndex, const std::vector<TfrView*>& objects);
    bool apply(std::vector<Step>& from, std::vector<Step>& to, TfrPage* page, int pageIndex);
    std::vector<Step> undo_, redo_;
};

// One stream per copied object: the type byte, the counted class name,
// the object's design record at the current stream version.
std::vector<std::string>& DesignerClipboard();
void ClearDesignerClipboard();
void CopySelection(TfrPage* page);
// Pastes the clipboard onto the surface's page: one-per-page add-ins that
// are there already are left out, names are made unique in the report, a
// band that stands once on a page and is there already is dropped (a
// child band with a message, since the band editors let it repeat), the
// set is placed at the scrolled view's top-left on the grid, or at a
// selected band's top. Returns the pasted objects, selected.
std::vector<TfrView*> PasteClipboard(TfrDesignSurface& surface);
