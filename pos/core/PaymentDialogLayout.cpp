/*
 * Works out the payment dialog's rows, size and colours from the settings, driven by a fixed table
 * of five tenders. Each tender in the table is looked up in the settings: whether it is on, and
 * any display name. From that come the rows' captions and tops, the shift grid's tender columns,
 * and the `designCaption` lookup. `reloadTenderSettings` re-reads those same settings from the
 * store, so it has to run before `LayoutPaymentDialog` for the layout to follow the store as it is
 * now.
 */
#include "PaymentDialogLayout.h"

#include "ScreenColours.h"
#include "TillSettings.h"
#include "common/settings/Settings.h"

namespace {

struct Tender
{
    const char16_t *enabledSetting;
    const char16_t *nameSetting;
    const char16_t *keySuffix;
    const char16_t *box;
    const char16_t *designCaption;
    // The tender's state when its on/off setting is empty; in the table only the first tender has
    // true.
    bool enabledWhenEmpty;
};

constexpr Tender Tenders[] = {
    {u"SK_XJ", u"SK_XJXS", u"[F1]：", u"DBEditEh1", u"现    金[F1]：", true},
    {u"SK_CZ", u"SK_CZXS", u"[F2]：", u"DBEditEh6", u"储 值 卡[F2]：", false},
    {u"SK_YH", u"SK_YHXS", u"[F3]：", u"DBEditEh8", u"银 行 卡[F3]：", false},
    {u"SK_PJ", u"SK_PJXS", u"[F4]：", u"DBEditEh9", u"票    券[F4]：", false},
    {u"SK_QT", u"SK_QTXS", u"[F5]：", u"DBEditEh10", u"其    它[F5]：", false},
};

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

bool enabled(const Settings &settings, const Tender &tender)
{
    const QString value = settings.text(text(tender.enabledSetting));
    // An empty setting falls back to `enabledWhenEmpty`; any text other than the one compared
    // below turns the tender off.
    if (value.isEmpty())
        return tender.enabledWhenEmpty;
    return value == QStringLiteral("启用");
}

} // namespace

QString designCaption(const QString &box)
{
    for (const Tender &tender : Tenders) {
        if (text(tender.box) == box)
            return text(tender.designCaption);
    }
    // The count row's box is not in the table, so it is matched here; any other box gives an empty
    // caption.
    return box == PaymentDialogLayout::CountBox ? PaymentDialogLayout::CountCaption : QString();
}

void reloadTenderSettings(Settings &settings, QSqlDatabase store)
{
    for (const Tender &tender : Tenders) {
        settings.reload(store, text(tender.enabledSetting));
        settings.reload(store, text(tender.nameSetting));
    }
}

PaymentDialogLayout LayoutPaymentDialog(const Settings &settings, bool withCountRow)
{
    PaymentDialogLayout layout;
    int top = PaymentDialogLayout::FirstTop;
    for (const Tender &tender : Tenders) {
        // Every tender gets a row, shown or not, so `tenderRows` and `shiftGridTenderColumns` keep
        // one entry per table row, in table order; a hidden row keeps top 0 and its design
        // caption.
        PaymentRowLayout row{text(tender.box), text(tender.designCaption), enabled(settings, tender), 0};
        if (row.shown) {
            const QString name = settings.text(text(tender.nameSetting));
            if (!name.isEmpty())
                row.caption = name + text(tender.keySuffix);
            row.top = top;
            // With only the first and third tenders on, the rows get tops 130 and 164. A count row
            // then takes 198, and the height is 232 + 200 = 432.
            top += PaymentDialogLayout::RowHeight;
        }
        layout.tenderRows << row;
        layout.shiftGridTenderColumns << row.shown;
    }
    if (withCountRow) {
        layout.countRow = PaymentRowLayout{PaymentDialogLayout::CountBox, PaymentDialogLayout::CountCaption, true, top};
        top += PaymentDialogLayout::RowHeight;
    }
    layout.height = top + PaymentDialogLayout::HeightBelowRows;
    layout.width = settings.text(TillSettings::CheckoutMode) == TillSettings::TouchMode ? PaymentDialogLayout::TouchWidth
                                                                                        : PaymentDialogLayout::KeyboardWidth;
    layout.panelColour = screenColour(settings.text(QStringLiteral("SK_YanSe")));
    layout.inputColour = screenColour(settings.text(QStringLiteral("SRK_YanSe")));
    return layout;
}
