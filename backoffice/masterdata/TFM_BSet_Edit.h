#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class DataSet;
class KeyedComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFM_Data;

// "FM_BSet_Edit": the small add/modify dialog of the code-list window, one page per list as the
// window has them. The list pages show and take the fields of the row being added or modified;
// the tree pages hold a name and, hidden, the mode ("添加" or "修改"). What a confirmation
// does is the window's business: it hears confirmed() and closes the dialog when done.
class TFM_BSet_Edit : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Width = 349;
    static constexpr int Height = 139;
    static inline const QString Adding = QStringLiteral("添加");
    static inline const QString Modifying = QStringLiteral("修改");

    explicit TFM_BSet_Edit(TFM_Data &data, QWidget *parent = nullptr);

    QStackedWidget *Book() const { return m_book; }
    int page() const;
    void setPage(int page);

    // Shows the bound fields of the current row of `rows` on the current page; the workstation
    // page first fills its warehouse combo.
    void BookChange(DataSet *rows);
    // Writes the page's edits into the row being edited.
    void storeEdits(DataSet &rows) const;

    // The tree pages' name edit and hidden mode edit.
    QLineEdit *nameEdit() const;
    QString mode() const;
    void setMode(const QString &mode);

    QLineEdit *lineEdit(const QString &name) const;
    KeyedComboBox *depotCombo() const { return m_depots; }

    void reject() override;

signals:
    void confirmed(int page);
    void cancelled(int page);

private:
    QWidget *treePage(int page, const QString &caption, const char *edit, const char *modeEdit,
                      const char *ok, const char *cancel);
    QWidget *listPage(int page, const QList<QPair<QString, const char *>> &edits, const char *ok,
                      const char *cancel);
    QWidget *workstationPage();
    QPushButton *button(QWidget *page, const char *name, const QString &text);
    QLineEdit *addEdit(QWidget *page, const char *name);
    void addButtons(QWidget *page, QLayout *layout, int pageIndex, const char *ok, const char *cancel);

    TFM_Data &m_data;
    QStackedWidget *m_book = nullptr;
    KeyedComboBox *m_depots = nullptr;
    QString m_loadedDepot; // the workstation's warehouse as read, kept unless another is chosen
    QHash<int, QLineEdit *> m_nameEdits;
    QHash<int, QLineEdit *> m_modeEdits;
};
