#pragma once

#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class Settings;

// Where the payment dialog's tender rows go and the colours of the payment dialog and the
// keyboard checkout, from the settings of the tenders (SK_XJ ... SK_QT with their display names),
// the colours (SK_YanSe, SRK_YanSe) and the checkout mode (QT_SKMS).
struct PaymentRowLayout
{
    QString box;     // objectName of the row's edit
    QString caption; // the label's caption
    bool shown = false; // an enabled tender's row is shown; another row is left as it is
    int top = 0;     // the label's top; the edit sits 2 pixels higher
};

struct PaymentDialogLayout
{
    static constexpr int FirstTop = 130;
    static constexpr int RowHeight = 34;
    static constexpr int HeightBelowRows = 200;
    static constexpr int TouchWidth = 691; // the keypad shows beside the boxes
    static constexpr int KeyboardWidth = 450;

    QList<PaymentRowLayout> tenderRows; // cash, stored value, bank card, voucher, other
    std::optional<PaymentRowLayout> countRow;
    // The tenders' columns of the shift-query grid (its 5th to 9th), shown for enabled tenders.
    QList<bool> shiftGridTenderColumns;
    int height = 0;
    int width = KeyboardWidth;
    QColor panelColour; // the checkout's Panel2, Panel3, Panel5 and the dialog's Panel1 to Panel3
    QColor inputColour; // the checkout's header boxes, its lines grid and the grid's footer

    static inline const QString CountBox = QStringLiteral("DBEditEh11");
    static inline const QString CountCaption = QStringLiteral("计    次    ：");
};

// The design caption of a tender row's label, by its edit's objectName.
QString designCaption(const QString &box);

PaymentDialogLayout LayoutPaymentDialog(const Settings &settings, bool withCountRow);

// The tenders' settings (which are on, and their names) as the store holds them now: 系统设置 may
// have switched one on or off since the till started. The payment reads them as it opens, so that
// its layout, its terms and the settlement's check all follow the same settings. Database errors
// are thrown.
void reloadTenderSettings(Settings &settings, QSqlDatabase store);
