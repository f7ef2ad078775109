#pragma once

#include "DocumentEntry.h"
#include "common/posting/Ledger.h"
#include "common/posting/StockPosting.h"

#include <QString>
#include <optional>

// What an audit reads from the settings.
struct AuditSettings
{
    bool refuseNegativeStock = true; // CG_FuKuCun
    QString paymentConfirmation;     // CG_HuoKuanQueRen
};

// Audits the document of a page: the checks, then in one transaction the claim of the document
// (so two workstations never post it twice), its stock, in-use marks and ledger rows. Says what
// became of it ("审核成功！", "审核失败！" and the reasons) once the transaction has ended.
class DocumentAudit
{
public:
    enum class Result { Audited, Refused, Failed };

    DocumentAudit(DocumentEntry &entry, DocumentContext context, AuditSettings settings);
    Result run();

private:
    Result refuse(const QString &message);
    bool checkBeforeTransaction();
    bool salesClientMayPay();
    Decimal storedLineTotal(const QString &column) const;
    std::optional<QString> paymentRefusal();
    struct StockLines
    {
        QList<StockLine> lines;
        QString lastGoodsName; // of the last line, a service too
    };
    // Every line in order as it moves stock, quantity and amount negated for sign -1.
    StockLines readStockLines(StockMove move, const QString &warehouse, bool stockGoodsOnly, int sign) const;
    // Posts the lines in order once all their rows are locked.
    void postStock(const QList<StockLine> &lines);
    // Posts every line of the document in one warehouse; the name of the goods the ledger memo names.
    QString postLines(StockMove move, const QString &warehouse, bool stockGoodsOnly, int sign);
    void mark(const QString &table, const QString &column);
    void postDocument();
    void postTransfer();
    void postStocktake();
    void postOtherMovement();
    void postPriceAdjustment();
    void postDirectShip();
    void markAudited();
    LedgerDocument ledgerDocument(const QString &partnerColumn, const QString &goodsName) const;
    void postPurchase();
    void postSales();

    DocumentEntry &m_entry;
    DocumentContext m_context;
    AuditSettings m_settings;
};
