#pragma once

#include "CardStatus.h"

#include "backoffice/masterdata/GoodsFilter.h"
#include "backoffice/masterdata/GridPrint.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <functional>

class BirthdayPage;
class BrowserGridModel;
class CardReplacementPanel;
class CardStatusPanel;
class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFM_Data;
class TFM_ICAdd;
class TFM_ICData;

// "FM_ICFind": the card list window. Page 0 "CardType" lists the card types, page 1 "CardMsg" the
// member cards, page 2 "TiXing" holds the birthday reminder installed by its owner. Rows are added
// and changed in the editor FM_ICAdd; the card page also opens the status and replacement panels
// over its current card, and picks a card for the card pages of the card operations window.
class TFM_ICFind : public QDialog
{
    Q_OBJECT
public:
    enum Page { CardTypePage = 0, CardMsgPage = 1, TiXingPage = 2 };

    static inline const QString PickerCaption = QStringLiteral("会员资料查看");
    static inline const QString DeleteQuestion = QStringLiteral("确认删除此信息吗？");
    static inline const QString InUseRefusal = QStringLiteral("此信息已经被引用，不能删除！");

    TFM_ICFind(TFM_Data &data, TFM_ICData &cards, QWidget *parent = nullptr);
    ~TFM_ICFind() override;

    // The main window's actions: the page under the caption, shown modally.
    void showPage(int page, const QString &caption);
    // Prepares the page as showPage does, without showing the window.
    void openPage(int page, const QString &caption);

    // Installs the birthday reminder as page 2 (the window takes it over): it lists the day's
    // birthdays whenever the page shows, its 关  闭 closes the window, and a double click on one of
    // its cards does what one on the card list does.
    void setBirthdayPage(BirthdayPage *page);

    // What a double click on a card does (also on the birthday list): the card goes to the page
    // that asked for it (see pick), and the window closes; otherwise the card is opened in the
    // editor.
    void activateCard(const QString &cardNo);

    // The card pages' picker: the card page of the window captioned "会员资料查看" for the caller
    // (PickCaller), without 新  增, 修  改 and 删  除; the caller is forgotten when it closes.
    using CardTarget = std::function<void(const QString &cardNo)>;
    void setPickTarget(const QString &caller, CardTarget target);
    void pick(const QString &caller);
    QString PickCaller() const { return m_pickCaller; }

    // The card actions 挂失, 解挂, 禁用, 启用 and 换卡 on the current card: with a card shown and
    // its status allowing the action, the status or replacement panel opens over it. The main
    // window runs this after testing the operator's right.
    void startCardAction(CardStatus::Action action);
    // Runs a main-window action by name (its right tested there): the "更多功能" menu's entries.
    std::function<bool(const QString &action)> runAction;

    // Shows the editor modally; tests replace it to work in the editor in place.
    std::function<void(TFM_ICAdd &editor)> runEditor;
    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }

    TFM_ICAdd &editor() { return *m_editor; }
    DataSet &types();
    DataSet &cards();
    int currentPage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ListPage
    {
        BrowserGridModel *model = nullptr;
        DataGrid *grid = nullptr;
        QLineEdit *keyword = nullptr;
        ListQuery query;
        QPushButton *add = nullptr;
        QPushButton *modify = nullptr;
        QPushButton *remove = nullptr;
    };

    QWidget *buildTypePage();
    QWidget *buildCardPage();
    QLayout *buttonBar(int page);
    QHBoxLayout *searchBar(int page, const QList<QWidget *> &choices);
    void buildGrid(int page, const QString &name, DataSet &rows);

    void BookChange(int page);
    void runQuery(int page);
    void runTypeQuery();
    void runCardQuery();
    bool runList(int page, const ListQuery &query);
    void fillTypeChoices();

    DataSet &rowsOf(int page);
    void addRow(int page);
    void modifyRow(int page);
    void deleteRow(int page);
    bool inUse(int page, DataSet &rows) const;
    void exportList(int page);
    void printList(int page);
    void openEditor(DataSet &rows, int page, const QString &caption);
    void cardGridActivated();
    bool locateCard(const QString &cardNo);
    void setPicking(bool picking);
    void cardChanged();

    TFM_Data &m_data;
    TFM_ICData &m_cards;
    QTabWidget *m_book = nullptr;
    std::array<ListPage, 2> m_lists;
    QComboBox *m_typeChoice = nullptr;
    QCheckBox *m_showDisabled = nullptr;
    CardStatusPanel *m_statusPanel = nullptr;
    CardReplacementPanel *m_replacementPanel = nullptr;
    TFM_ICAdd *m_editor = nullptr;
    BirthdayPage *m_birthdayPage = nullptr;
    QString m_pickCaller;
    QHash<QString, CardTarget> m_targets;
    GridPrint::PreviewRunner m_preview;
};
