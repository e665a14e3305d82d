// Whether the person changed a data-bound box since the row under it was
// last filled (a new row, a copied record) or since the editor last acted
// on the box's text. The catalogue's editors number a new copy afresh on
// leaving the class box only then: leaving is no reason by itself, since a
// click on a save button leaves the box too, and copies of one title share
// the call number that copying brought.
// Not here: what fills a row and what the editor does with the mark.
#pragma once

class TDBEdit;

class TBoxEdited {
public:
    // Marks typing in box. The box shows its field's text again whenever
    // the row changes under it, so a text that differs from the field's is
    // the person's. Takes the box's OnChange; the box must not outlive this.
    void Watch(TDBEdit* box);
    // A value the person chose elsewhere (a picker) counts as typed.
    void Mark() { edited_ = true; }
    void Clear() { edited_ = false; }
    bool Edited() const { return edited_; }

private:
    bool edited_ = false;
};
