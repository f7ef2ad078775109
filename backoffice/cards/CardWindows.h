#pragma once

#include "CardDocumentPrint.h"

#include "backoffice/core/ShellContext.h"

#include <QString>
#include <functional>
#include <memory>

class RechargePage;
class TFM_BasicSet;
class TFM_ICData;
class TFM_ICFind;
class TFM_ICOper;
class TFM_ICOperFind;

// The membership card documents added to the main window: the card operations window and the
// actions that open it on each page.
class CardWindows
{
public:
    // openSettings opens the settings window on a tab, openPrintSettings the print settings of a
    // document name (with the receipt printer's port group when asked), each through its action.
    using OpenPrintSettings = std::function<void(const QString &documentName, bool withPortGroup)>;
    CardWindows(ShellContext shell, TFM_BasicSet &goodsPicker, std::function<void(int tab)> openSettings,
                OpenPrintSettings openPrintSettings);
    ~CardWindows();

    TFM_ICOper &operationsWindow() { return *m_oper; }

    // A report opens a top-up or a consumption to be read: its page is given the document first,
    // and the page's action then shows it while the drill-down mode is set.
    void loadCountTopUp(const QString &number);
    void loadConsumption(const QString &number);
    void loadRecharge(const QString &number);
    void loadPoints(const QString &number);

    TFM_ICOperFind &finder() { return *m_finder; }
    // The count balances of one card, through the main window's action and its right: the card
    // preset and the conditions locked while the finder shows.
    void openCountBalances(const QString &cardNo);

private:
    void wireCountTopUp(const std::function<void(int tab)> &openSettings, const OpenPrintSettings &openPrintSettings);
    void wireConsumption(const std::function<void(int tab)> &openSettings, const OpenPrintSettings &openPrintSettings);
    void wireRecharge(RechargePage &page, const std::function<void(int tab)> &openSettings,
                      const OpenPrintSettings &openPrintSettings);
    void wireMemberLookup();
    CardDocumentPrint::Context printContext(ReportOutput &output);
    void openCashDrawer();
    void registerActions();
    void wireFinder();
    bool isDrillDown() const;
    // The card list window: the main window's card actions and the card pages' card picker.
    void wireCardList();
    void registerCardListActions();

    ShellContext m_shell;
    std::unique_ptr<TFM_ICData> m_data;
    TFM_ICOper *m_oper = nullptr;
    TFM_ICFind *m_cardList = nullptr;
    TFM_ICOperFind *m_finder = nullptr;
};
