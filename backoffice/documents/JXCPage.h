#pragma once

#include "DocumentEntry.h"
#include "JXCPageLayout.h"
#include "StockPick.h"
#include "backoffice/masterdata/PickCaller.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

class DataGrid;
class DocumentEntry;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordBinding;
class TFM_Data;

// One page of the document window: title labels, the header fields bound to the page's
// document, the line grid, the line-entry row and the buttons. The page fills its own edits when
// a picker hands it a goods item.
class JXCPage : public QWidget, public PickTarget, public StockPickTarget
{
    Q_OBJECT
public:
    JXCPage(DocumentEntry &entry, const JXCPageLayout &layout, TFM_Data &data, QWidget *parent = nullptr);
    ~JXCPage() override;

    DocumentEntry &entry() { return m_entry; }
    const JXCPageLayout &layout() const { return m_layout; }

    // The page set-up: combos filled, and outside read-only mode a new document started where the
    // page starts one, or the page left empty.
    void setUp(bool readOnly);
    // The title labels as the main window's action sets them; a return shows red.
    void setKindCaption(const QString &caption);
    QString kindCaption() const;
    bool isReturn() const;

    QLineEdit *lineEdit(LineRole role) const { return m_lineEdits.value(int(role)); }
    // A header or payment control by the column it shows; the edit of such a column.
    QWidget *fieldFor(const QString &column) const { return m_headerWidgets.value(column); }
    QLineEdit *fieldEdit(const QString &column) const;
    // The number an edit holds; 0 when it is empty or holds none.
    static Decimal numberIn(const QLineEdit *edit);
    Decimal lineNumber(LineRole role) const { return numberIn(lineEdit(role)); }
    // Enter walks the payment fields of the columns in order; leaving any but the last runs `left`.
    void chainFields(const QStringList &columns, const std::function<void()> &left);
    // Empties the line-entry row; a line discount starts at 100 (no discount).
    void clearLineEntry();
    // Whether a quantity may be typed negative (the sales setting XS_XSMXFS).
    void setSignedQuantity(bool allowed);
    // Whether the sales line discount is typed or stays 100.
    void setLineDiscountTyped(bool typed);
    // "+": the line-entry row becomes a line of the document.
    void appendLine();
    // "*" and Enter in the goods edit.
    void requestGoodsPicker();
    // What the last look-up of the goods edit's text found: on the direct-ship page a text that
    // found nothing is not left behind in the goods edit.
    void setGoodsSearchFound(bool found) { m_goodsSearchFound = found; }
    // Whether the goods edit still shows the stock row the stock list handed over last.
    bool goodsTextPicked() const;

    // A page's own checks of the line-entry row before "+" adds it; false keeps the row as it is.
    std::function<bool()> beforeAppend;
    // The sale price a picked goods item takes, where the page prices its lines (direct-ship).
    std::function<Decimal(const PickedGoods &)> goodsSalePrice;

    PickOutcome pickGoods(const PickedGoods *goods) override;
    PickOutcome pickProvider(const PickedUnit *provider) override;
    void pickStock(const PickedStock &stock) override;
    QString documentClient() const override;
    QString documentType() const override;
    PickOutcome pickClient(const PickedUnit *client) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void previousRequested();
    void nextRequested();
    void findRequested();
    void printRequested();
    void printSettingsRequested();
    void detailRequested();
    void pickerRequested(const QString &context, const QString &goodsText);
    void partnerPickerRequested(PickKind kind);
    void newRequested();
    void lineAppended();
    void voidRequested();
    void settingsRequested();
    void auditRequested();
    void closeRequested();
    void contextMenuRequested(const QPoint &globalPos);

private:
    QWidget *fieldWidget(const HeaderField &field, QWidget *parent);
    void layFields(QGroupBox *group, const QList<HeaderField> &fields, int perRow);
    QWidget *withPartnerPicker(QWidget *combo, const HeaderField &field);
    void noteTyping(QWidget *widget, const QString &column);
    PickOutcome pickPartner(HeaderField::Kind kind, const PickedUnit *unit);
    QWidget *buildHeader();
    QWidget *buildPayment();
    QWidget *buildLineEntry();
    QWidget *buildButtons();
    void chainEnter();
    void watchProviderTyping(QEvent *event);
    void watchLineEdit(QLineEdit *edit, QEvent *event);
    void goodsEditLeft(Qt::FocusReason reason);
    bool isListOnly(QObject *watched) const;
    void setKeyPattern(LineRole role, const QString &pattern);
    void updateQuantityPattern();
    void fillCombos();
    void showDocumentState();
    void forceQuantitySign();
    void updateLineAmounts();
    std::optional<LineInput> lineInput() const;

    DocumentEntry &m_entry;
    const JXCPageLayout &m_layout;
    TFM_Data &m_data;
    RecordBinding *m_binding;
    QList<QLabel *> m_titles;
    QGroupBox *m_headerGroup = nullptr;
    QGroupBox *m_paymentGroup = nullptr;
    QGroupBox *m_receiptGroup = nullptr;
    QWidget *m_entryRow = nullptr;
    QLineEdit *m_flagEdit = nullptr;
    QLabel *m_stamp = nullptr;
    DataGrid *m_grid = nullptr;
    QPushButton *m_newButton = nullptr;
    QPushButton *m_voidButton = nullptr;
    QPushButton *m_auditButton = nullptr;
    QPushButton *m_pickButton = nullptr;
    QPushButton *m_appendButton = nullptr;
    QHash<int, QLineEdit *> m_lineEdits;
    QHash<QString, QWidget *> m_headerWidgets;
    QHash<QObject *, QString> m_enterNext; // a header field and where Enter in it goes
    bool m_readOnly = false;
    bool m_signedQuantity = false;
    bool m_providerTyped = false; // a character was typed into the provider box
    bool m_goodsSearchFound = true; // the last look-up of the goods edit's text found goods
    QString m_pickedGoodsText;      // the goods text of the last stock row picked
};
