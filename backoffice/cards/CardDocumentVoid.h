#pragma once

#include <QSqlDatabase>
#include <QString>

// Which card document is voided: one with lines, or a single-row recharge or points document.
enum class CardLinesDocument {
    CountTopUp /* ICJiCi_M, ICJiCi_D */,
    Consumption /* ICXiaoFei_M, ICXiaoFei_D */,
    Recharge /* ICChuZhi */,
    Points /* ICJiFen */,
};

inline const QString VoidQuestion = QStringLiteral("确认作废本单据吗？");

// Voids an open document: refused once audited, asked for ("确认作废本单据吗？") before anything is
// written, then its lines and header go in one transaction (a single-row document in one statement). A document audited meanwhile on another
// workstation is kept. True when the document was deleted; every message has been said.
bool voidCardDocument(QSqlDatabase db, CardLinesDocument kind, const QString &number);
