#pragma once

#include <QList>
#include <QString>

// The eight kinds of stock document, one per page of the document window, in page order.
enum class DocPage { Purchase, Sales, Transfer, Stocktake, PriceAdjustment, DirectShip, OtherReceipt, OtherIssue };
constexpr int DocPageCount = 8;

// A header field that must be filled before the header is saved.
struct RequiredField
{
    QString column;
    QString message;
};

// When a header's kind text and checks apply: at every save, or only in the save that gives the
// document its number.
enum class HeaderRuleTiming { EverySave, Numbering };

// What the document window and its rules know of one kind.
struct DocumentKind
{
    DocPage page;
    QString pageName;     // the page's caption, e.g. "CG_GoDepot"
    QString headerTable;  // e.g. CG_GoDepot_M
    QString linesTable;   // e.g. CG_GoDepot_D
    QString lineView;     // e.g. CG_GoDepot_DV
    QString prefix;       // number prefix
    QString returnPrefix; // the return's, for kinds that have returns
    QString typeText;     // FType of the header; empty: none, or chosen by the user
    QString returnTypeText;
    HeaderRuleTiming typeTiming = HeaderRuleTiming::EverySave;
    QList<RequiredField> required; // checked at every save, in order
    // The texts of the title label that tell a receipt from a return (pages with returns).
    QString receiptCaption;
    QString returnCaption;
    // The goods picker's context for pages that pick from the goods list; empty where the
    // current-stock picker serves the page.
    QString goodsPickCaller;
    QString dictionaryList; // the value list of the kind combo (other receipts and issues)
    // The current-stock picker's caller for pages that pick from a warehouse's stock, and the
    // header column naming that warehouse.
    QString stockPickCaller;
    QString stockWarehouseColumn;

    bool hasReturns() const { return !returnPrefix.isEmpty(); }
    QString prefixFor(bool isReturn) const { return isReturn ? returnPrefix : prefix; }
    QString typeFor(bool isReturn) const { return isReturn ? returnTypeText : typeText; }
};

const DocumentKind &documentKind(DocPage page);
const QList<DocumentKind> &documentKinds();
