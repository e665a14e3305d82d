// The designer's template dialogs (choosing a template for a new report,
// and the description and picture a template is saved with) and its about
// box.
#pragma once

#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/TemplateDialogs.h"

// The folder of the templates the designer lists, "" for the program's
// own; cleared when the designer's unit ends.
extern std::string TemplateDir;

// The new-report dialog over the ".frt" files of a folder; on OK
// TemplateFile names the chosen one.
class TfrTemplForm : public designkit::TTemplateChooser {
public:
    TfrTemplForm();
};

class TfrTemplNewForm : public designkit::TTemplateDescriber {
public:
    TfrTemplNewForm();
};

class TfrAboutForm : public TForm {
public:
    TfrAboutForm();
    std::string ClassName() const override { return "TfrAboutForm"; }
    TBevel* Bevel1 = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label5 = nullptr;
    TButton* Button1 = nullptr;
};
