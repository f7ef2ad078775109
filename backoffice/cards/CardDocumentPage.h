#pragma once

#include "CardContext.h"
#include "CardPageHooks.h"
#include "CardPageParts.h"
#include "CardDocumentVoid.h"
#include "backoffice/masterdata/PickCaller.h"

#include <QWidget>
#include <functional>

class CardLinesModel;
struct CardNumberRule;
class DataGrid;
class DataSet;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TFM_BasicSet;
class TFM_ICData;

// A page of the card operations window holding one kind of card document with lines: its toolbar,
// the card box and the card's details, browsing, new documents, lines from the goods picker, void
// and the audited state. Each kind adds its own boxes, card checks, amounts and audit.
class CardDocumentPage : public QWidget, public PickTarget, public CardPageHooks
{
    Q_OBJECT
public:
    struct Kind
    {
        QString pageName;     // the page's object name
        QString documentName; // the title, and the name of its print settings
        QString headerTable;
        CardLinesDocument linesDocument;
        QString pickCaller;   // the goods picker's context
        QString findMessage;  // what 查 询 says while the finder is not there
        // Enter in the grid's last column goes on to 添加项目 only, instead of also to the next column.
        bool lastColumnLeavesGrid = false;
    };

    CardDocumentPage(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context, Kind kind,
                     QWidget *parent = nullptr);
    ~CardDocumentPage() override;

    // The page comes into view: an empty document unless a report opened one to be read.
    void showPage(bool drillDown);
    // A report's document, read into the header before the page shows it to be read.
    void loadDocument(const QString &number);
    // A document chosen in the finder, shown to be worked on (read-only once audited). False when
    // the document shown could not be saved first (said); it then stays.
    bool showChosen(const QString &number);

    // The card chosen in the card list: into the card box, checked as if typed, and the clerk goes
    // on where the page's card picking leads.
    void pickCard(const QString &cardNo);

    // The window closes: edits not yet stored are saved or dropped as the clerk answers.
    void closing();

protected:
    // The subclass builds its page through these, in this order.
    QFormLayout *beginPage(const QList<std::pair<QString, QString>> &pageButtons = {});
    void addLines(const QString &title, CardLinesModel *model);
    void endPage(QWidget *amounts);

    DataSet &header() const { return m_header; }
    DataSet &lines() const { return m_lines; }
    TFM_ICData &data() const { return m_data; }
    CardContext context() const { return m_context(); }
    DataGrid &grid() const { return *m_grid; }
    QLineEdit &cardBox() const { return *m_cardNo; }
    QPushButton &addItemsButton() const { return *m_addItems; }
    bool drillDown() const { return m_drillDown; }
    // The card the document names, shown in the card view (open when a card was found).
    DataSet &cardView() const;

    bool hasHeader() const;
    bool isAudited() const;
    // Nothing of the document shown may change: it is audited, or a report opened it to be read.
    bool isReadOnly() const;
    bool postHeader();
    void showDocument();
    // After the header moved or was read again: its lines and card.
    void afterMove();
    // Writes a typed header field; an empty text clears it.
    void writeField(const QString &field, const QString &text);
    // Writes a number box changed by the clerk into the header field; false (said, the box showing
    // the field again and taking the focus) when the text is no number of the rule's range.
    bool writeNumber(QLineEdit &box, const QString &field, const CardNumberRule &rule);
    // A line appended with the values given and saved; false when refused.
    bool appendLine(const QList<std::pair<QString, QVariant>> &values);
    // Runs a write of lines, which totals the header again, in one transaction; false when it was
    // refused, and the page then shows the document as it is stored.
    bool writeLines(const std::function<bool()> &write);

    // What each kind adds.
    virtual void showFields() = 0;      // the header's fields into the page's boxes
    virtual void showCardFields() = 0;  // the card's details
    virtual bool writeEdits() = 0;      // the page's typed boxes into the header; false when refused
    virtual QStringList typedFields() const = 0; // the header fields typed on the page besides the card
    virtual void audit() = 0;
    // Why the card shown cannot take the document; empty when it can.
    virtual QString cardRefusal() const = 0;
    // The card was found and can take the document.
    virtual void cardAccepted() = 0;
    // Items are picked for the saved document shown.
    virtual void pickItems();
    // Enter in the grid's column leaves the grid for the next item.
    virtual bool lastGridColumn(int column) const = 0;
    // Enter in one of the page's own boxes; false when it is none of them.
    virtual bool enterIn(QObject *box) = 0;
    virtual void showAuditedState();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectActions();
    void connectButton(const QString &name, std::function<void()> work);
    CardPageParts::HeaderBrowsing browsing();
    void newDocument();
    void moveTo(bool next);
    void addItems();
    void deleteLine();
    void voidDocument();
    void nextGridColumn();
    void leaveCardBox();
    void checkCard();
    void refuseCard(const QString &message);
    void linesRefused();
    void showWhenClosedElsewhere();
    bool isUntouched() const;
    bool hasUnsavedEdits() const;

    TFM_ICData &m_data;
    TFM_BasicSet &m_picker;
    std::function<CardContext()> m_context;
    Kind m_kind;
    DataSet &m_header;
    DataSet &m_lines;
    bool m_drillDown = false;
    CardPageParts::StartedDocument m_started;

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_auditedMark = nullptr;
    QGroupBox *m_cardGroup = nullptr;
    QWidget *m_amounts = nullptr;
    QLineEdit *m_cardNo = nullptr;
    QPushButton *m_addItems = nullptr;
    DataGrid *m_grid = nullptr;
};
