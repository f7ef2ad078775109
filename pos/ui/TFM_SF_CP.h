#pragma once

#include "TillCheckout.h"
#include "pos/core/TouchPaging.h"

#include <QList>
#include <optional>

class DataGrid;
class QLabel;
class QPushButton;
class QStackedWidget;

// The till's touch-screen checkout: goods are picked from category and goods buttons built from
// the store, every command is a screen button and numbers come from an on-screen keypad. It rings
// up the same bill as the keyboard checkout.
class TFM_SF_CP : public TillCheckout
{
    Q_OBJECT
public:
    static inline const QString ReturnSwitch = QStringLiteral("销售退单"); // the switch's caption on a sale
    static inline const QString SaleSwitch = QStringLiteral("销售开单");
    static inline const QString ToWholeDiscount = QStringLiteral("整单折扣切换");
    static inline const QString ToSingleDiscount = QStringLiteral("单品折扣切换");

    TFM_SF_CP(TFM_Data &data, Settings &settings, QWidget *parent = nullptr);
    ~TFM_SF_CP() override;

    bool prepare() override;

    void SetXSD() override;
    void SetTHD() override;

    void takePickedGoods(const QString &code) override;
    QLineEdit *memberCardBox() const override;

    // CheckoutScreen
    bool printAfterSettlement() const override;

    // The command button of that caption, the category button of a category code ("00" for
    // 全部类别) and the goods button of a goods code, among those shown now.
    QPushButton *commandButton(const QString &caption) const;
    QPushButton *categoryButton(const QString &code) const;
    QPushButton *goodsButton(const QString &code) const;
    const QList<QPushButton *> &goodsButtons() const { return m_goodsButtons; }
    const QList<QPushButton *> &categoryButtons() const { return m_categoryButtons; }
    // The code of the category whose goods are shown ("00": all).
    QString shownCategory() const;
    bool keypadShown() const;

    // The pages of the category row and of the goods area.
    void ShowCategoryPage(int page);
    void ShowGoodsPage(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    QLineEdit *entryBox() const override;
    void showBill() override;
    void hideLineBoxes() override;

private:
    void buildScreen();
    void noDefaultButtons();
    QWidget *buildCommands();
    QWidget *buildGoodsSide();
    QWidget *buildBillSide();
    void buildGrid();
    void buildKeypad();
    QPushButton *command(const QString &caption, const std::function<void()> &step);
    void BuildCategoryButtons();
    void BuildGoodsButtons();
    void centreKeypad();

    void showKeypad(const QString &page, QLineEdit *focus);
    void hideKeypad();
    void pressKey(int key, const QString &text);

    void CategoryButtonClick(QPushButton *button);
    void GoodsButtonClick(QPushButton *button);
    void stepCategoryPage(int step);
    void stepGoodsPage(int step);

    // Quick entry and goods buttons: the line, the discount rule, the promotion.
    void AddGoodsLine();
    void enterLineSteps();
    bool listed(const QString &code) const;

    void showLineBox(const QString &page, QLineEdit *box) override;
    void editDiscount();
    void switchToWholeDiscount();
    void memberCard();
    void findMember();
    void ReadMemberCard();
    void switchBillKind();
    void deleteLine();

    TouchPaging::Lists m_lists;          // ADO_GoodsCP and ADO_ClassCP
    QStringList m_categoryNames;         // the buttons' names in creation order
    QStringList m_goodsNames;
    QList<QPushButton *> m_categoryButtons;
    QList<QPushButton *> m_goodsButtons;
    QWidget *m_categoryRow = nullptr;
    QWidget *m_goodsArea = nullptr;
    DataGrid *m_grid = nullptr;
    QWidget *m_keypad = nullptr;
    QWidget *m_shadow = nullptr;
    QStackedWidget *m_pages = nullptr;
    bool m_fillOnShow = false; // prepared: the buttons show the lists read then
    // The goods picked in the goods list while an entry waits on it; entered when it closes.
    bool m_picking = false;
    std::optional<QString> m_picked;
};
