#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <utility>
#include <functional>

// What became of an audit of a card document. Every message has been said by the time it returns,
// after the audit's transaction ended.
enum class CardAuditResult {
    Audited,
    Refused,       // a check before the transaction stopped it; nothing changed
    TendersDiffer, // the tenders do not add up to the amount to pay; nothing changed
    Failed,        // rolled back
};

namespace CardAudit {

inline const QString AlreadyAudited = QStringLiteral("此单据已经审核！");
inline const QString VoidedElsewhere = QStringLiteral("此单据已被作废！");
inline const QString Succeeded = QStringLiteral("审核成功！");
inline const QString Failed = QStringLiteral("审核失败！");
inline const QString ChangedElsewhere = QStringLiteral("此单据已被其他操作员修改，请核对后再审核！");

// What a page showed of a document when the clerk asked for its audit: header columns with the
// texts shown for them. Another workstation may have changed the document since it was shown.
using Shown = QList<std::pair<QString, QString>>;
// Inside the audit's transaction, after the claim: stops the audit (ChangedElsewhere said instead
// of "审核失败！") unless the stored header holds what was shown. Numbers compare as numbers; an
// empty text stands for no value. Nothing shown, nothing compared.
void requireAsShown(QSqlDatabase db, const QString &headerTable, const QString &number, const Shown &shown);

// A stop inside the audit's transaction; its words (if any) are said once it has rolled back,
// before "审核失败！".
struct Stop
{
    QString message;
    bool insteadOfFailed = false; // the message already says the audit failed
};

// Stops an audit whose counts ran short, naming every item.
[[noreturn]] void stopShortItems(const QStringList &items);

bool isAudited(QSqlDatabase db, const QString &headerTable, const QString &number);

// Why the card a document names cannot take it today, read again at the audit (the card may have
// been disabled or have expired since it was typed); a count document also needs the count
// function. Empty when the card can take it.
QString cardRefusal(QSqlDatabase db, const QString &cardText, bool countCard);

// Why a document with lines cannot be audited as it stands: it has no lines, or a negative amount
// to pay. Empty when it can.
QString documentRefusal(QSqlDatabase db, const QString &lineTable, const QString &number, const QVariant &toPay);

// Runs the audit's work in one transaction, claiming the document first, and says the outcome.
CardAuditResult runClaimed(QSqlDatabase db, const QString &headerTable, const QString &number,
                           const std::function<void()> &work);

} // namespace CardAudit
