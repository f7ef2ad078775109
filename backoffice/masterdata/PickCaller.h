#pragma once

#include "common/text/Decimal.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <functional>

class DataSet;

// The shared picker: a document, voucher, card or promotion window names itself by a context
// string (`PickCaller`) before it shows the browser, and the browser hands the chosen goods item,
// client or provider to the target registered for that context. The browser never writes into
// the caller's controls; each caller fills its own edits and datasets.
namespace PickCallers {
inline const QString Purchase = QStringLiteral("采购入库");
inline const QString DirectShip = QStringLiteral("调货销售单");
inline const QString OtherReceipt = QStringLiteral("其它入库");
inline const QString PriceAdjustment = QStringLiteral("存货调价");
inline const QString Sales = QStringLiteral("销售出库");
inline const QString CountCardTopUp = QStringLiteral("会员卡充次");
inline const QString CardConsumption = QStringLiteral("会员卡消费");
inline const QString SpecialPrice = QStringLiteral("特价促销");
inline const QString Receivable = QStringLiteral("应收账款单");
inline const QString Receipt = QStringLiteral("收款单");
inline const QString OtherIncome = QStringLiteral("其它收入单");
inline const QString Payable = QStringLiteral("应付账款单");
inline const QString Payment = QStringLiteral("付款单");
} // namespace PickCallers

// What the browser picks on its goods, client and provider pages.
enum class PickKind { Goods, Client, Provider };

// The goods row as the pickers' callers use it.
struct PickedGoods
{
    QString code;     // FIncode
    QString name;     // FName
    QString spec;     // FGuGe
    QString unit;     // FUnit
    QString category; // FLeiBie
    Decimal cost;     // FJQJ, moving-average unit cost
    Decimal retail;   // FLSJ
    Decimal wholesale; // FPFJ

    static PickedGoods fromRow(const DataSet &goods);
    // "code(name)", as the line-entry edits show the chosen goods.
    QString codeAndName() const;
    // "code(name/spec)", as the price adjustment shows it.
    QString codeNameAndSpec() const;
};

// A client or provider row.
struct PickedUnit
{
    QString code; // FNO
    QString name; // FName

    static PickedUnit fromRow(const DataSet &units);
};

// Whether the browser closes after a pick or stays open for another choice.
enum class PickOutcome { Close, StayOpen };

// A caller's side of the picker. A null pointer means the list was empty: the target then writes
// nothing but still decides whether the browser closes.
class PickTarget
{
public:
    virtual ~PickTarget() = default;
    virtual PickOutcome pickGoods(const PickedGoods *goods);
    virtual PickOutcome pickClient(const PickedUnit *client);
    virtual PickOutcome pickProvider(const PickedUnit *provider);
};

// Targets by context and kind. A context without a target of that kind picks nothing: the
// double click then edits the row. Targets unregister before they go.
class PickTargets
{
public:
    void add(const QString &context, PickKind kind, PickTarget *target);
    void remove(PickTarget *target);
    PickTarget *find(const QString &context, PickKind kind) const;

private:
    QHash<QPair<QString, int>, PickTarget *> m_targets;
};

// The sale price of a direct-ship line by the setting XS_ShouJiaType: "最近售价" the goods' last
// sale price, "客户跟踪" the chosen client's last price for it (no client: no such price); the
// retail price when that price is 0 and for every other setting.
Decimal directShipSalePrice(const QString &setting, const Decimal &retail,
                            const std::function<Decimal()> &lastSalePrice,
                            const std::function<Decimal()> &lastClientPrice);
