#pragma once

#include "DocumentKinds.h"
#include "common/text/Decimal.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class DataSet;

// Who enters the document: the values the header and its number are stamped with.
struct DocumentContext
{
    QString period;       // CurQiJian
    QString operatorName; // CurOperName
    QString posId;        // CurPosID
};

// One line as the line-entry row gives it: the goods edit's text ("code(name)" or a code) and
// the line columns the page fills (FSL, FDJ, FMemo and the kind's own).
struct LineInput
{
    QString goodsText;
    QVariantMap values;
};

// The document of one page of the document window: its header and line datasets with the rules
// that number, stamp and check them, and what a clerk does with a document short of auditing it
// (start, add and delete lines, void, close). No widgets: the window gathers input and speaks.
class DocumentEntry : public QObject
{
    Q_OBJECT
public:
    DocumentEntry(QSqlDatabase db, const DocumentKind &kind, std::function<DocumentContext()> context,
                  QObject *parent = nullptr);
    ~DocumentEntry() override;

    const DocumentKind &kind() const { return m_kind; }
    DataSet &header() { return *m_header; }
    DataSet &lines() { return *m_lines; }

    // Receipt or return, as the page's title label tells it.
    void setReturn(bool isReturn) { m_return = isReturn; }
    bool isReturn() const { return m_return; }

    // Read-only: a document shown from a report. Nothing is entered, deleted, voided or audited.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // The page set up anew: no document shown.
    void reset();
    // "新 单": a new header row with its defaults, not yet saved.
    void startNew();
    // Shows a saved document (from the finder or a report); false when there is no such number.
    bool load(const QString &number);

    QString number() const;
    bool isAudited() const;
    bool hasLines() const;
    bool hasDocument() const;
    // A document shown, not audited, not read-only: what totals and payments may change.
    bool isEditable() const { return hasDocument() && !isAudited() && !isReadOnly(); }
    // The lines' total of a column; 0 when no lines are open.
    Decimal lineTotal(const QString &column = QStringLiteral("FJE"));
    // Whether the header's totals are to be taken again from the lines: a new header, or a due
    // other than the lines' total (a line was added or deleted). A document whose totals agree
    // with its lines keeps its payment split, also when it is read again after a failed audit.
    bool totalsBehindLines(const Decimal &due, const QString &column = QStringLiteral("FJE"));
    // The document was audited or voided elsewhere meanwhile: the page shows what is stored and
    // says so.
    void documentClosedElsewhere(const QString &auditedMessage = QStringLiteral("此单据已经审核！"));
    // The document was audited or voided elsewhere meanwhile: the page shows what is stored.

    // What the clerk entered into the header of the document shown, as against what the page
    // derived from its lines: by column, kept while the same document is read again.
    void noteTyped(const QString &column);
    bool wasTyped(const QString &column) const { return m_typed.contains(column); }
    // Edits the clerk typed into a saved header and that are not stored yet.
    bool hasUnsavedTyping() const;
    // The edits not stored go; the stored document stays as it is.
    void dropUnsavedEdits();
    // Whether the document shown was created by this opening of the window.
    bool createdHere() const;

    // Saves the header when it is being edited (numbering it on its first save), in a
    // transaction of its own. False when a check refused it.
    bool saveHeader();
    // Appends and saves one line; the header is saved first, so the first line gives the
    // document its number. False when a check refused (the reason was told). An amount printed
    // elsewhere (a weighbridge ticket) for quantity × price rounded to cents is the line's amount
    // where the two differ by that rounding.
    bool appendLine(const LineInput &input, const std::optional<Decimal> &printedAmount = std::nullopt);
    // What is said of a line whose quantity is no quantity at the column's scale.
    static inline const QString QuantityTooSmall = QStringLiteral("数量不能为0！");
    // What is said of a document another workstation stored other figures or parties in since
    // this page read it: the page shows what is stored.
    static inline const QString ChangedElsewhere = QStringLiteral("此单据已被其他工作站修改！");
    // Whether the stored header is still what this page last read or wrote (its audit mark
    // aside): a save or an audit goes on only then.
    bool storedAsRead() const;
    // What is said of a document another workstation deleted meanwhile.
    static inline const QString DocumentGone = QStringLiteral("此单据已不存在！");

    // Deletes the current line; false when refused (audited, read-only) or there is none.
    bool deleteCurrentLine();
    // Deletes lines and header in one transaction; throws on a database failure (rolled back).
    enum class VoidResult { Voided, Audited, Gone, Refused };
    VoidResult voidDocument();

    // Closing the window: what the document needs, and what the clerk chose.
    enum class CloseNeed { Nothing, DeleteSilently, Ask };
    CloseNeed closeNeed() const;
    // False when a check refused the save: the window then stays open with nothing lost.
    bool closeSaving();
    void closeDiscarding();

    // The goods code of a line-entry text: the text before the first "(".
    static QString goodsCodeOf(const QString &goodsText);

signals:
    // The header or the lines were read again (totals and the audited display follow).
    void documentChanged();
    // "新 单" appended a header: the page puts in its defaults.
    void newStarted();

private:
    void attachHeaderRules();
    void attachLineRules();
    void openHeader(const QString &sql, const QVariant &number);
    void reloadLines();
    void deleteDocument();
    enum class LineWrite { Written, Refused, ClosedElsewhere };
    LineWrite postLine();
    bool lockOpenDocument();
    void keepTotals();
    QVariantList storedHeader() const;
    void rememberStored();

    QSqlDatabase m_db;
    const DocumentKind &m_kind;
    std::function<DocumentContext()> m_context;
    DataSet *m_header;
    DataSet *m_lines;
    bool m_return = false;
    bool m_readOnly = false;
    QString m_createdNumber;
    QSet<QString> m_typed;
    std::optional<Decimal> m_printedAmount; // of the line being appended
    QVariantList m_stored; // the stored header as last read or written here
};
