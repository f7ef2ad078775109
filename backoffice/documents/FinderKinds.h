#pragma once

#include "DocumentKinds.h"

#include <QList>
#include <QString>
#include <QStringList>

// The code columns of the finder's lists that show names, and where the names come from.
enum class FinderLookUp { None, Warehouse, Provider, Client, AllClients, Staff, Department };

// A column of a finder list with its footer cell: a fixed text, the row count or the column's sum.
struct FinderColumn
{
    enum class Footer { None, Text, Count, Sum };
    QString field;
    QString caption;
    FinderLookUp lookUp = FinderLookUp::None;
    Footer footer = Footer::None;
    QString footerText = {};
};

// The finder's conditions that a page offers, besides the dates and the audit state.
enum class FinderCondition { Warehouse, TargetWarehouse, Provider, Client, Department, Responsible, Operator };

// What the finder knows of one document kind: its captions as the entry page opens it, the
// conditions it offers and the header columns they test, and the columns of its two lists.
struct FinderKind
{
    DocPage page;
    QString caption;       // the finder's caption for a receipt (or the only kind)
    QString returnCaption; // for a return; empty where the kind has none
    // How the caption tells the kind: it holds the receipt's word, or it holds the return's word.
    QString receiptWord;
    QString returnWord;
    QList<FinderCondition> conditions; // in the order the finder tests them
    QStringList warehouseColumns;      // the chosen warehouse, then the target (transfers)
    QList<FinderColumn> headerColumns;
    QList<FinderColumn> lineColumns;
};

const FinderKind &finderKind(DocPage page);

// The finder's caption as a page opens it.
QString finderCaption(DocPage page, bool isReturn);

// The sales list's tender columns, each shown or hidden and titled by a pair of settings.
struct TenderColumn
{
    QString field;
    QString switchSetting;  // "启用" shows the column
    QString captionSetting; // a non-empty text becomes its title
    QString caption;        // the title otherwise
    bool shownWhenEmpty;    // what an empty switch means
};
const QList<TenderColumn> &salesTenderColumns();
