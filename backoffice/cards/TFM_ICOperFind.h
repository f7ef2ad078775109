#pragma once

#include "CardFinderQuery.h"

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class DataGrid;
class DataSet;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class TFM_ICData;

// Who opened the finder to choose: each card page names itself, and a double click acts only for
// the page that asked.
namespace FinderCallers {
inline const QString Recharge = QStringLiteral("会员卡储值");
inline const QString Points = QStringLiteral("积分增减单");
inline const QString CountTopUp = QStringLiteral("会员卡计次");
inline const QString Consumption = QStringLiteral("会员卡消费");
} // namespace FinderCallers

// The card document finder: recharges, points, count top-ups and consumptions by a range of days
// and conditions, and the count balances of the count cards. The card pages open it to choose a
// document, the consumption page to choose a counted item, the main window for plain queries.
class TFM_ICOperFind : public QDialog
{
    Q_OBJECT
public:
    using Page = CardFinderQuery::Page;

    explicit TFM_ICOperFind(TFM_ICData &data, QWidget *parent = nullptr);
    ~TFM_ICOperFind() override;

    // What a double click chose: a document, or a balance of the count card listed.
    struct Choice
    {
        QString number;
        std::optional<CardFinderQuery::CountBalance> balance;
    };

    // Shows the page modally under the caption. `pickCaller` names the page that asks (empty: a
    // plain query, where double clicks choose nothing). A card preset fills the count-balance
    // page's card box with its conditions locked for this showing.
    std::optional<Choice> find(Page page, const QString &caption, const QString &pickCaller = {},
                               const QString &presetCard = {});

    // The count-balance page's card box holds the card and its conditions are locked until released
    // (the box then empty).
    void presetCountCard(const QString &card);
    void releaseCountCard();

    QTabWidget *Book() const { return m_book; }
    QString pickCaller() const { return m_pickCaller; }
    // "查  询" of the page shown.
    void search();

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private:
    struct DocumentPage
    {
        QWidget *page = nullptr;
        DataSet *header = nullptr;
        DataSet *lines = nullptr; // top-ups and consumptions
        DataGrid *headerGrid = nullptr;
        DataGrid *linesGrid = nullptr;
        QDateEdit *from = nullptr;
        QDateEdit *to = nullptr;
        QComboBox *audit = nullptr;
        QLineEdit *card = nullptr;
        QLineEdit *memberName = nullptr; // recharges and points
        QComboBox *operatorBox = nullptr;
    };

    void buildDocumentPage(Page page, DataSet &header);
    void buildCountBalancePage();
    QWidget *buttons(QWidget *parent);
    void setUpPage();
    void searchDocuments(Page page);
    void searchCountCards();
    void chooseDocument(Page page);
    void chooseBalance();
    void emptyCountBoxes();
    Page currentPage() const;

    TFM_ICData &m_data;
    QTabWidget *m_book;
    std::array<DocumentPage, 4> m_documents;
    DataSet *m_topUps;
    DataSet *m_topUpLines;
    DataSet *m_consumptions;
    DataSet *m_consumptionLines;

    QGroupBox *m_countConditions = nullptr;
    QComboBox *m_cardType = nullptr;
    QLineEdit *m_countCard = nullptr;
    QLineEdit *m_countName = nullptr;
    QLineEdit *m_countMobile = nullptr;
    DataGrid *m_cardGrid = nullptr;
    DataGrid *m_balanceGrid = nullptr;

    QString m_pickCaller;
    std::optional<Choice> m_choice;
};
