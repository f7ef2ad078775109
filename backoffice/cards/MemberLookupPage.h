#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

class CardSwipeFilter;
class DataSet;
class KeyedComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Settings;
class TFM_ICData;

// The member page of the card operations window: a member swipes or types the card and gives the
// password, and the card is shown; on its password page the member sets a new password.
//
// Member passwords are typed into masked boxes only and checked against the stored hash; neither
// the typed text nor the new password is shown, kept or written to the operation log.
class MemberLookupPage : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Find, EditPass };

    static inline const QString SwipeOnly = QStringLiteral("只能刷卡");
    static inline const QString CountBalancesWindow = QStringLiteral("会员卡计次余额查询");

    MemberLookupPage(TFM_ICData &data, Settings &settings, QWidget *parent = nullptr);

    // One line of the operation log.
    std::function<void(const QString &)> writeLog;
    // The count balances of a card, in their finder; unset, the button says the finder is not there.
    std::function<void(const QString &cardNo)> openCountBalances;

    // Brings up the inner page under its title, with no card shown.
    void showPage(Mode mode);
    Mode mode() const { return m_mode; }

    // Whether a single typed character is being erased from the card box now.
    bool swipeFilterActive() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    QWidget *buildFindPage();
    QWidget *buildPasswordPage();
    void lookUp();
    void changePassword();
    void showCard();
    void clearShownCard();
    void countBalances();
    void applySwipeRule();
    bool hasCard() const;
    bool openCard(const QVariant &id);

    TFM_ICData &m_data;
    Settings &m_settings;
    DataSet &m_card;
    Mode m_mode = Mode::Find;
    QVariant m_shownId; // ICCardMsg.id of the card shown

    QLabel *m_title = nullptr;
    QLineEdit *m_cardBox = nullptr;
    QLineEdit *m_password = nullptr;
    QStackedWidget *m_book = nullptr;
    CardSwipeFilter *m_swipeFilter = nullptr;

    // Shown on the find page.
    QLineEdit *m_cardNo = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_sex = nullptr;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_opened = nullptr;
    KeyedComboBox *m_type = nullptr;
    QLineEdit *m_expiry = nullptr;
    QLineEdit *m_points = nullptr;
    QPushButton *m_countBalances = nullptr;

    // Shown on the password page.
    QLineEdit *m_passCardNo = nullptr;
    QLineEdit *m_passName = nullptr;
    QLineEdit *m_passSex = nullptr;
    KeyedComboBox *m_passType = nullptr;
    QGroupBox *m_passGroup = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_confirmPassword = nullptr;
};
