#pragma once

#include "DocumentKinds.h"

#include <QList>
#include <QString>

// How a page of the document window is laid out: its title labels, header fields, line grid and
// line-entry row, with the object names other windows and tests find them by.
struct HeaderField
{
    enum class Kind { Text, ReadOnly, Date, Number, Warehouse, Staff, Provider, Client, Department, DocKind, Choice,
                      Check /* a box of the window's own, bound to no column */,
                      Display /* a figure the window shows, bound to no column */ };
    QString caption;
    QString column;
    Kind kind = Kind::Text;
    QString objectName;
    QStringList choices; // Kind::Choice
};

// What a line-entry edit holds.
enum class LineRole { Goods, Spec, Unit, Quantity, Price, Amount, Memo, Discount, ListPrice, Stock, OldCost, NewCost,
                      Cost, CostAmount, Warehouse, Category, StockRowId };

struct LineEdit
{
    LineRole role;
    QString caption;
    QString objectName;
    QString column;       // the line column it is saved into; empty: shown only
    bool enabled = true;
    bool visible = true;
};

struct LineColumn
{
    QString field;
    QString caption;
    enum class Footer { None, Sum, Count, Text } footer = Footer::None;
    QString footerText;
};

struct JXCPageLayout
{
    DocPage page;
    QStringList titleLabels;   // object names; the first is the kind caption (DocKindCaption)
    QString title;             // the caption the labels show when no action sets it
    QString flagEdit;          // the hidden isFlag edit
    QString grid;              // the line grid
    QList<HeaderField> header;
    QList<HeaderField> payment; // the totals and the "付款选项" group
    QList<HeaderField> receipt; // the "收款选项" group beside it, where a page also takes money in
    bool auditable = false;     // shows "审 核"
    QList<LineEdit> lineEdits;
    QList<LineColumn> columns;
    bool quantityFollowsKind = false; // the sign rule of pages with returns
    // The line-entry edits Enter walks through after the goods edit; the last one's Enter goes
    // to "+" (presses it where memoEnterAppends). Empty: the enabled edits in layout order.
    QStringList enterOrder;
    bool memoEnterAppends = false;
    // Enter in a header field moves to the next field of its chain; the goods edit ends a chain,
    // "*" of a partner opens that partner's picker (written "FProvider*", "FClientNO*").
    QList<QStringList> headerEnterChains;
    // Header combos chosen from their list only: a typed character is refused.
    QStringList listOnly;
    // The toolbar button (and second drop-down item) that opens the goods' detail list of the
    // year: "入库调阅" on purchases, "出库调阅" on sales; empty on other pages.
    QString detailCaption;
};

const JXCPageLayout &pageLayout(DocPage page);
