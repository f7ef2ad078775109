#pragma once

#include "WeighTickets.h"

#include <QObject>
#include <functional>
#include <memory>

class DocumentEntry;
class JXCPage;
class TFM_Data;
class TFM_OutFind;
class QWidget;

// What the purchase and sales pages do with weighbridge tickets: "调地磅单" (shown only where a
// weighbridge database is configured) opens the ticket list; a ticket fills the page's document
// by the ticket's rules (WeighTicketDocument) with the partners the page offers; an audited
// document's ticket is marked settled once the store has committed the audit.
class WeighTicketImport : public QObject
{
    Q_OBJECT
public:
    WeighTicketImport(TFM_Data &data, JXCPage &purchase, JXCPage &sales, std::function<QString()> programDir, QWidget *window);

    TFM_OutFind &ticketWindow() const { return *m_window; }
    // "调地磅单" follows the configured weighbridge connection.
    void showButtons();
    bool configured() const;
    // "调地磅单" of a page: the ticket list of the kind ("采购单" or "销售单"), modal.
    void openTickets(const QString &kind);
    // The weighbridge connection of one use; throws WeighTickets::Unreachable.
    std::unique_ptr<WeighTickets::Connection> connect() const;
    QSqlDatabase storeDatabase() const;

    // The ticket into the open document of its kind's page; false (and told) when it was refused.
    bool importTicket(const QString &kind, const WeighTicket &ticket);
    // "确认审核": a new document of its own takes the ticket and is audited.
    void importAndAudit(const QString &kind, const WeighTicket &ticket);
    // After an audit committed: the ticket of the document is marked settled.
    void documentAudited(DocumentEntry &entry);

    static inline const QString NoNewDocument = QStringLiteral("请首先添加新单！");
    static inline const QString AlreadyImported = QStringLiteral("此过磅单已经导入单据！");
    static inline const QString ReturnRefused = QStringLiteral("退货单不能导入过磅单！");

private:
    JXCPage &pageOf(const QString &kind) const;
    bool fillDocument(const QString &kind, const WeighTicket &ticket);
    static QString keyOf(JXCPage &page, const QString &column, const QString &name);
    static QString firstOf(JXCPage &page, const QString &column);

    TFM_Data &m_data;
    JXCPage &m_purchase;
    JXCPage &m_sales;
    std::function<QString()> m_programDir;
    TFM_OutFind *m_window;
};
