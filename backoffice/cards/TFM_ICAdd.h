#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class DataSet;
class KeyedComboBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RecordBinding;
class TFM_Data;

// "FM_ICAdd": the editor of card types (page 0 "CardType") and member cards (page 1 "CardMsg").
// The card list appends or chooses the row in its own dataset, whose rules decide what a save
// takes; the editor edits that row in place, and saves it only while the store still holds the row
// as it was shown (else it says so and shows the row as stored). Member passwords are typed into masked boxes that
// never show the stored one: left empty, the card keeps its password.
class TFM_ICAdd : public QDialog
{
    Q_OBJECT
public:
    enum Page { CardTypePage = 0, CardMsgPage = 1 };

    // The texts the editor says of its own.
    static inline const QString Saved = QStringLiteral("保存成功！");
    static inline const QString UnsavedQuestion = QStringLiteral("此单据尚未保存，确认保存吗？");
    static inline const QString StatusLocked = QStringLiteral("此卡已经使用，不能在此修改卡状态！");
    static inline const QString NumbersLocked = QStringLiteral("此卡已经使用，不能修改会员编号和卡内码！");

    explicit TFM_ICAdd(TFM_Data &data, QWidget *parent = nullptr);

    // Shows the page on the current row of `rows` (appended or being edited).
    void editRow(DataSet &rows, int page);
    int page() const;
    DataSet *dataSet() const;

    // Posts the row being edited through its rules, in a transaction of its own, and says nothing
    // on success; false (the rule's message said) when refused.
    bool post();

public slots:
    // Closing with the record being edited asks whether to save it; a refused save keeps the
    // editor open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct EditorPage
    {
        QWidget *widget = nullptr;
        RecordBinding *binding = nullptr;
        QList<QWidget *> fields; // in the order Enter walks them
    };

    QWidget *buildTypePage();
    QWidget *buildCardPage();
    QWidget *buttons(int page);
    void connectFields(EditorPage &p);

    void pageShown();
    void fillTypes();
    void applyLocks();
    void leaveCardNo();
    void typeChosen();
    bool postCard(DataSet &rows);
    void reloadWhenChangedElsewhere();
    void storeTypedPassword(DataSet &rows);
    void clearPasswords();

    void addClicked();
    void saveClicked();
    void cancelClicked();
    void move(bool forward);

    TFM_Data &m_data;
    QTabWidget *m_book = nullptr;
    std::array<EditorPage, 2> m_pages;
    QPointer<DataSet> m_rows;

    QLineEdit *m_typeNo = nullptr;
    QLineEdit *m_typeFlag = nullptr;
    QLineEdit *m_cardNo = nullptr;
    QLineEdit *m_innerCode = nullptr;
    KeyedComboBox *m_cardType = nullptr;
    QComboBox *m_status = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirmation = nullptr;
    QLineEdit *m_cardFlag = nullptr;
    QLineEdit *m_newCardFlag = nullptr;
};
