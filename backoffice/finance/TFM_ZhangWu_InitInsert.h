#pragma once

#include <QDialog>
#include <array>
#include <functional>

class DataSet;
class KeyedComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFM_Data;

// The record dialog of the opening balances: the current row of the list window, one page per
// list (stock, receivables, payables), with 上一条 / 下一条 through the list and the two saves.
class TFM_ZhangWu_InitInsert : public QDialog
{
    Q_OBJECT
public:
    enum Page { StockPage = 0, ReceivablePage = 1, PayablePage = 2 };

    static inline const QString SavedMessage = QStringLiteral("保存成功！");

    // Writes the page's row as typed (the row's id and the dialog's boxes); false when refused.
    using Save = std::function<bool(Page page)>;
    // Lists the page again on the row of that id.
    using Reload = std::function<void(Page page, qint64 id)>;

    TFM_ZhangWu_InitInsert(TFM_Data &data, QWidget *parent = nullptr);

    // The page shown and the list it walks; the window's exec follows.
    void openOn(Page page, DataSet &rows, Save save, Reload reload);

    Page page() const { return m_page; }
    QStackedWidget *Book() const { return m_book; }
    // What the boxes hold now.
    QString cost() const;
    QString quantity() const;
    QString amount() const;
    QString memo() const;
    // Whether a box differs from the row it shows.
    bool isEdited() const;

    void priorRow();
    void nextRow();
    void saveRow();
    void saveAndNext();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildStockPage();
    QWidget *buildLedgerPage(Page page);
    QLineEdit *edit(QWidget *page, const QString &name, bool enabled);
    void showRow();
    void focusFirst();
    // Writes what was changed and lists the row again; false when the write was refused.
    bool writeEdits();
    void move(bool forward);

    TFM_Data &m_data;
    QStackedWidget *m_book;
    Page m_page = StockPage;
    DataSet *m_rows = nullptr;
    Save m_save;
    Reload m_reload;

    // Page 0.
    QLineEdit *m_depotName = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_spec = nullptr;
    QLineEdit *m_cost = nullptr;
    QLineEdit *m_quantity = nullptr;
    // Pages 1 and 2, by page.
    std::array<KeyedComboBox *, 3> m_units{};
    std::array<QLineEdit *, 3> m_amounts{};
    std::array<QLineEdit *, 3> m_memos{};
    // As the row was shown.
    QString m_shownCost, m_shownQuantity, m_shownAmount, m_shownMemo;
    QPushButton *m_saveNew = nullptr;
};
