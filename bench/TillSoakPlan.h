#pragma once

// What the many-tills soak sells, to whom and how, worked out alike by the coordinator and by
// every till and audit process from the same numbers: goods, member cards, cashiers and the bills
// of each till. Nothing here touches the database.

#include "common/text/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>

namespace TillSoakPlan {

constexpr int StockGoods = 400;
constexpr int ServiceGoods = 8;
// The best sellers: every till sells them, so their stock rows are the ones the tills and the
// back office queue for.
constexpr int HotGoods = 12;
constexpr int Cards = 26;
// The first cards are swiped at every till and hold little: they run dry during the run, so
// that tills race each other for the last of a balance.
constexpr int SharedCards = 2;
constexpr int MaxLines = 20;
constexpr int DefaultBills = 300;
constexpr int DefaultTills = 8;

inline const QString Warehouse = QStringLiteral("01");
inline const QString Provider = QStringLiteral("P1");
inline const QString Client = QStringLiteral("C1");
inline const QString Manager = QStringLiteral("01");
inline const QString CardType = QStringLiteral("T1");
// The cashiers' password is made anew for each run and reaches the tills in this variable.
inline const char *CashierPasswordVariable = "VANTORY_SOAK_CASHIER_PASSWORD";
// The back office's workstation: bill numbers of its own, apart from the tills'.
inline const QString OfficePosId = QStringLiteral("190");
inline const QString OfficeClerk = QStringLiteral("李四");
inline const Decimal OpeningStock = 100000;

inline QString posId(int till)
{
    return QString::number(101 + till);
}
inline QString cashierNo(int till)
{
    return QString::number(11 + till);
}
inline QString cashierName(int till)
{
    return QStringLiteral("收银员%1").arg(till + 1);
}
inline QString goodsCode(int i)
{
    return QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
}
inline QString serviceCode(int i)
{
    return QStringLiteral("V%1").arg(i, 2, 10, QLatin1Char('0'));
}
inline Decimal priceOf(int i)
{
    return Decimal(3) + Decimal(i % 37) * *Decimal::parse(u"0.5");
}
inline QString cardNo(int i)
{
    return QStringLiteral("HY%1").arg(i, 4, 10, QLatin1Char('0'));
}
// What the back office tops a shared card up with, now and then during the run.
inline const Decimal SharedTopUp = 150;
inline Decimal rechargeOf(int card)
{
    return card < SharedCards ? Decimal(400) : Decimal(5000);
}

// Small, fast and the same on every machine: each till's bills follow from its number alone.
class Random
{
public:
    explicit Random(std::uint32_t seed)
        : m_engine(seed)
    {
    }
    int below(int n) { return int(m_engine() % std::uint32_t(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 m_engine;
};

struct Line
{
    QString code;
    int quantity = 1; // typed into the quantity box when above 1
    bool stock = true;
};

struct Bill
{
    QList<Line> lines;
    int card = -1;            // the card swiped, or none
    bool storedValue = false; // paid from the card as far as it reaches
};

// A goods code for a line: a best seller a quarter of the time, now and then a service.
inline Line lineOf(Random &random)
{
    Line line;
    if (random.chance(4)) {
        line.code = serviceCode(random.below(ServiceGoods));
        line.stock = false;
    } else {
        const int goods = random.chance(25) ? random.below(HotGoods) : HotGoods + random.below(StockGoods - HotGoods);
        line.code = goodsCode(goods);
    }
    if (random.chance(20))
        line.quantity = 2 + random.below(4);
    return line;
}

inline QList<Bill> billsOf(int till, int count)
{
    Random random(0x50a4u + std::uint32_t(till) * 7919u);
    QList<Bill> bills;
    for (int b = 0; b < count; ++b) {
        Bill bill;
        const int lines = 1 + random.below(MaxLines);
        for (int l = 0; l < lines; ++l)
            bill.lines.append(lineOf(random));
        if (random.chance(35)) {
            // The shared cards at every till; the others each at a till of its own.
            const int own = (Cards - SharedCards) / DefaultTills;
            bill.card = random.chance(30) ? random.below(SharedCards)
                                          : SharedCards + (till % DefaultTills) * own + random.below(own);
            bill.storedValue = random.chance(60);
        }
        bills.append(bill);
    }
    return bills;
}

// A document of the back office: goods codes with quantities, best sellers among them, in an
// order of its own (the postings lock them in one order whatever the lines' order).
struct OfficeDocument
{
    QList<QPair<QString, int>> lines;
};

inline OfficeDocument officeDocumentOf(Random &random, bool purchase)
{
    OfficeDocument doc;
    const int lines = purchase ? 5 + random.below(11) : 3 + random.below(8);
    for (int l = 0; l < lines; ++l) {
        const int goods = random.chance(40) ? random.below(HotGoods) : HotGoods + random.below(StockGoods - HotGoods);
        doc.lines.append({goodsCode(goods), purchase ? 5 + random.below(16) : 1 + random.below(3)});
    }
    return doc;
}

} // namespace TillSoakPlan
