#pragma once

#include "DocumentEntry.h"
#include "DocumentKinds.h"
#include "DocumentPrint.h"
#include "DocumentReplacement.h"
#include "FoundDocuments.h"
#include "TFM_NowDepot.h"
#include "backoffice/masterdata/PickCaller.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <array>

class JXCPage;
class PurchasePage;
class SalesPage;
class QMenu;
class ReportOutput;
class QStackedWidget;
class Settings;
class TFM_BasicSet;
class TFM_NowDepot;
class TFM_Data;
class TFM_JXCFind;
class WeighTicketImport;

// The document entry window: one page per document kind in the notebook `Book`. The main
// window's actions choose the page and its captions; a report shows a document read-only.
class TFM_JXC : public QDialog
{
    Q_OBJECT
public:
    TFM_JXC(TFM_Data &data, const Settings &settings, TFM_BasicSet &goodsPicker, TFM_NowDepot &stockPicker,
            QWidget *parent = nullptr);
    ~TFM_JXC() override;

    QStackedWidget *Book() const { return m_book; }
    JXCPage &page(DocPage page) const { return *m_pages[int(page)]; }
    JXCPage &currentPage() const;
    DocumentEntry &entry(DocPage page) const;

    // What an action does before the window shows: page, window caption, title labels.
    void prepare(DocPage page, const QString &windowCaption, const QString &kindCaption = {});
    // A saved document shown read-only ("调阅"), as a report opens it.
    void prepareDrillDown(DocPage page, const QString &windowCaption, const QString &number);

    // The page set-up, run when the window shows.
    void BookChange();
    void deleteCurrentLine();
    void voidDocument();

    // "查 询": the finder on the page's kind; a document chosen there is shown on the page, and
    // the documents it listed are what "上一张" and "下一张" step through.
    void findDocuments();
    // "上一张" / "下一张" through the documents the last search listed.
    void showPrevious();
    void showNext();
    TFM_JXCFind &finder() const { return *m_finder; }
    // "调地磅单" of the purchase and sales pages.
    WeighTicketImport &weighTickets() const { return *m_weighTickets; }
    const FoundDocuments &found(DocPage page) const { return m_found[int(page)]; }

    QMenu *menu() const { return m_menu; }
    // "系统设置": the settings window on a tab (the sales page's own tab, the first otherwise).
    void setSettingsOpener(std::function<void(int tab)> opener) { m_openSettings = std::move(opener); }
    // Printing: the templates are in the folder "report" of `programDir`; "单据设置" opens the print
    // settings of a document name through the main window's action.
    void setPrinting(const QString &programDir, std::function<void(const QString &documentName)> openPrintSettings)
    {
        m_programDir = programDir;
        m_openPrintSettings = std::move(openPrintSettings);
    }
    // "入库调阅" / "出库调阅": what the detail list is to show, handed to the opener of that list.
    void setMovementDetailOpener(std::function<void(const MovementDetailPreset &)> opener)
    {
        m_openDetail = std::move(opener);
    }
    void openMovementDetail(DocPage page);

    // Where prints go instead of the system's printers (tests); not owned.
    void setReportOutput(ReportOutput *output) { m_output = output; }
    // "打 印", "单据打印" and Ctrl+S (the template designer) on the page shown.
    void printDocument();
    void designTemplate();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void done(int result) override;

private:
    bool isDrillDown() const;
    void withPrintContext(const std::function<void(DocumentPrint::PrintContext &)> &use);
    bool closeDocument();
    bool askToKeep(DocumentEntry &entry, void (DocumentEntry::*discard)() = &DocumentEntry::closeDiscarding);
    // Before another document takes the page: false when the clerk's document could not be kept.
    bool giveWay(DocumentEntry &entry, ReplaceNeed need, void (DocumentEntry::*discard)() = &DocumentEntry::closeDiscarding);
    void showFound(JXCPage &page, const QString &number);
    void step(const std::optional<QString> &number);
    void openGoodsPicker(const QString &context, const QString &goodsText);
    void openPartnerPicker(DocPage page, PickKind partner);
    void openStockPicker(JXCPage &page, const QString &caller, const QString &goodsText);

    TFM_Data &m_data;
    const Settings &m_settings;
    QPointer<TFM_BasicSet> m_picker; // may go first when the main window closes
    QPointer<TFM_NowDepot> m_stockPicker;
    QStackedWidget *m_book;
    std::array<JXCPage *, DocPageCount> m_pages{};
    QMenu *m_menu;
    TFM_JXCFind *m_finder;
    std::array<FoundDocuments, DocPageCount> m_found;
    PurchasePage *m_purchase = nullptr;
    SalesPage *m_sales = nullptr;
    WeighTicketImport *m_weighTickets = nullptr;
    QString m_drillDownNumber;
    std::function<void(int tab)> m_openSettings;
    QString m_programDir;
    std::function<void(const QString &documentName)> m_openPrintSettings;
    ReportOutput *m_output = nullptr;
    std::function<void(const MovementDetailPreset &)> m_openDetail;
};
