// The query commands of the main menu; see uQueryCommands.h.
#include "app/queries/uQueryCommands.h"

#include "Build.h"
#include "Menus.h"
#include "app/queries/uBorrowCond.h"
#include "app/queries/uBorrowOrderCond.h"
#include "app/queries/uBorrowOrderCond1.h"
#include "app/queries/uLentCond.h"
#include "app/core/uMain.h"
#include "app/queries/uOperCond.h"
#include "app/queries/uQryBookDataS.h"
#include "app/queries/uQryBorrow.h"
#include "app/queries/uQryBorrow1.h"
#include "app/queries/uQryBorrowList.h"
#include "app/queries/uQryBorrowList1.h"
#include "app/queries/uQryBorrowOrder.h"
#include "app/queries/uQryBorrowOrder1.h"
#include "app/queries/uQryBorrowOrderq.h"
#include "app/queries/uQryBorrowOrderq1.h"
#include "app/queries/uQryBorrowS.h"
#include "app/queries/uQryBorrowqS.h"
#include "app/queries/uQryDayBorrow.h"
#include "app/queries/uQryDayBorrow1.h"
#include "app/queries/uQryDayIn.h"
#include "app/queries/uQryDayIn1.h"
#include "app/queries/uQryDayLent.h"
#include "app/queries/uQryDayLent1.h"
#include "app/queries/uQryDayReject.h"
#include "app/queries/uQryDayReject1.h"
#include "app/queries/uQryLent.h"
#include "app/queries/uQryLent1.h"
#include "app/queries/uQryMagzDataS.h"
#include "app/queries/uQryOperator.h"
#include "app/queries/uQryOperator1.h"
#include "app/circulation/uReaderfine.h"
#include "app/circulation/uReaderfine1.h"

#include <memory>

namespace {

using TCommandFn = void (*)(TFrmMain*);

// One main-menu entry: the item name looked up through main->Item and the plain function its click
// runs.
struct TCommand {
    const char* item;
    TCommandFn run;
};

// A window that needs no condition dialog: made with the main window as
// owner, shown modally, released.
template <class Window>
void modal(TFrmMain* main) {
    // The unique_ptr frees the window once ShowModal returns, and also if ShowModal throws.
    std::unique_ptr<Window> window(new Window(main));
    window->ShowModal();
}

// This covers the windows that need a condition dialog first; the dialog and window types both go
// to RunReportCommand.
template <class Dialog, class Window>
void report(TFrmMain* main) {
    RunReportCommand<Dialog, Window>(main);
}

// Each entry wires one item. Book and periodical twins share a dialog type, except the ranking
// windows ending in 1, which take TFrmBorrowOrderCond1. The daily lists, statistics, overdue and
// fine windows open through modal, with no dialog.
const TCommand commands[] = {
    {"NFine", modal<TFrmReaderFine>},
    {"NFineMagz", modal<TFrmReaderFine1>},
    {"NQryBorrow", report<TFrmBorrowCond, TFrmQryBorrow>},
    {"NQryBorrow1", report<TFrmBorrowCond, TFrmQryBorrow1>},
    {"NQtyLent", report<TFrmLentCond, TFrmQryLent>},
    {"NQryLent1", report<TFrmLentCond, TFrmQryLent1>},
    {"NQryOperator", report<TFrmOperCond, TFrmQryOperator>},
    {"NQryOperator1", report<TFrmOperCond, TFrmQryOperator1>},
    {"NBorrowList", report<TFrmBorrowOrderCond, TFrmQryBorrowOrder>},
    {"NBorrowListq", report<TFrmBorrowOrderCond, TFrmQryBorrowOrderq>},
    {"NBorrowList1", report<TFrmBorrowOrderCond1, TFrmQryBorrowOrder1>},
    {"NBorrowListq1", report<TFrmBorrowOrderCond1, TFrmQryBorrowOrderq1>},
    {"NQryExcced", modal<TFrmQryBorrowList>},
    {"NQryExceed1", modal<TFrmQryBorrowList1>},
    {"NQryBookSort", modal<TFrmQryBookDataS>},
    {"NQryMagzSort", modal<TFrmQryMagzDataS>},
    {"NQryBorrows", modal<TFrmQryBorrowS>},
    {"NQryBorrowqs", modal<TFrmQryBorrowqS>},
    {"NDayIn", modal<TFrmQryDayIn>},
    {"N37", modal<TFrmQryDayIn1>},
    {"NDayBorrow", modal<TFrmQryDayBorrow>},
    {"N38", modal<TFrmQryDayBorrow1>},
    {"NDayLent", modal<TFrmQryDayLent>},
    {"N40", modal<TFrmQryDayLent1>},
    {"NDayReject", modal<TFrmQryDayReject>},
    {"N39", modal<TFrmQryDayReject1>},
};

} // namespace

void WireQueryCommands(TFrmMain* main) {
    // Through the builder, so the check over every window sees each command.
    TBuild b(main);
    for (const TCommand& c : commands) {
        // The function pointer is copied out so that the lambda captures it by value rather than
        // through c, the loop's reference into the table.
        TCommandFn run = c.run;
        // Each click calls the stored function with the main window captured here, so every
        // command gets the same owner.
        b.Wire(main->Item(c.item)).OnClick([main, run](TObject*) { run(main); });
    }
}
