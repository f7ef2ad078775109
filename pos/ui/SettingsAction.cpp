/*
 * Builds the settings window once over the main window's settings and gives it two callbacks: one
 * that opens the receipt print-settings editor, and the A_SysSet action that shows it modally.
 */
#include "SettingsAction.h"

#include "TFM_Main.h"
#include "TFM_SysSet.h"
#include "pos/core/TFM_Data.h"
#include "common/ui/TFM_PrintSet.h"

namespace {

const QString ReceiptPrintName = QStringLiteral("POS销售单");

} // namespace

TFM_SysSet *registerSettingsWindow(TFM_Main &main)
{
    auto *window = new TFM_SysSet(main.data()->ADOConn(), main.settings(), main.programDir(), &main);
    // The store connection is opened by the start-up sequence, after the window exists.
    window->setReceiptPrintSettings([&main, window] {
        // A new print-settings dialog is made on each request, a child of the settings window,
        // over the current store connection.
        TFM_PrintSet printSet(main.data()->ADOConn(), window);
        printSet.openFor(ReceiptPrintName, true);
        printSet.exec();
    });
    main.setActionWindow(QStringLiteral("A_SysSet"), [&main, window] {
        // The current connection is handed over at every showing rather than once at creation.
        window->setDatabase(main.data()->ADOConn());
        window->setWindowTitle(TFM_SysSet::ActionCaption);
        window->exec();
    });
    return window;
}
