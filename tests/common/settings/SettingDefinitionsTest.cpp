/*
 * Checks the setting definitions and the Settings object built on them, with no database. It
 * covers the back-office list's size, tab grouping, shared count and case-distinct names, and
 * keeps each combo's items in the order stored indexes refer to. It also checks what unset
 * settings read as, how indexes and texts map onto each other, and which characters each TypedKeys
 * filter lets into a field.
 */
#include "common/settings/SettingDefinitions.h"
#include "common/settings/Settings.h"
#include "common/settings/TypedKeys.h"

#include "tests/support/Printers.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Names are lower-cased before they go into the set, so 80 distinct entries prove no two
// definitions differ only by case. The tab index may never decrease, so the definitions come
// grouped in tab order. A definition is a Combo exactly when it has items.
TEST(SettingDefinitionsTest, EightyControlsInTabOrderOfWhichFiftyFourAreShared)
{
    const QList<SettingDefinition> &all = SettingDefinitions::backOffice();
    ASSERT_EQ(all.size(), 80);
    QSet<QString> names;
    int shared = 0;
    qsizetype lastTab = 0;
    for (const SettingDefinition &d : all) {
        names.insert(d.name.toLower());
        shared += d.shared;
        const qsizetype tab = SettingDefinitions::tabs().indexOf(d.tab);
        ASSERT_GE(tab, lastTab) << d.name.toStdString();
        lastTab = tab;
        EXPECT_EQ(d.kind == SettingKind::Combo, !d.items.isEmpty()) << d.name.toStdString();
    }
    EXPECT_EQ(names.size(), 80);
    EXPECT_EQ(shared, 54);
    EXPECT_EQ(SettingDefinitions::tabs().size(), 7);
    EXPECT_EQ(all.first().name, "CG_HuoKuanQueRen");
    EXPECT_EQ(all.last().name, "QT_SSWR");

    ASSERT_EQ(SettingDefinitions::tillOnly().size(), 9);
    // Every till-only name must be absent from the lookup, so the till's own settings never appear
    // among the back-office definitions.
    for (const QString &name : SettingDefinitions::tillOnly())
        EXPECT_FALSE(SettingDefinitions::find(name)) << name.toStdString();
}

TEST(SettingDefinitionsTest, ComboItemsKeepTheirStoredOrder)
{
    // Order matters because a stored value is an item index. For example, index 3 of ZK_ZKGuZe
    // must be "启用会员价", as the test below relies on. The two baud-rate lists run in opposite
    // orders, so one index names different rates in each.
    const QList<std::pair<QString, QStringList>> cases = {
        {"CG_KuCunXianShi", {"显示为0库存", "不显示为0库存"}},
        {"ZK_ZKGuZe", {"单品折扣优先", "会员折扣优先", "折扣低者优先", "启用会员价", "不折扣"}},
        {"DZC_XH", {"无", "大华TM-A条码秤", "友声计重秤BS-30KA", "大华TCS-A系列"}},
        {"Local_DB_BTL", {"600", "1200", "2400", "4800", "9600"}},
        {"WS_BoTeLu", {"9600", "4800", "2400", "1200", "600", "300"}},
        {"Local_DB_TZW", {"1", "1.5", "2"}},
        {"WS_QianXiangGZ", {"不启用", "启用"}},
        {"QT_SSWR", {"禁用", "四舍五入到元", "四舍五入到角", "四舍五入到分"}},
    };
    for (const auto &[name, items] : cases)
        EXPECT_EQ(SettingDefinitions::find(name)->items, items) << name.toStdString();
    EXPECT_EQ(SettingDefinitions::find("Local_DB_Com")->items.size(), 10);
    EXPECT_EQ(SettingDefinitions::find("WS_KeXianDuanKou")->items.last(), "COM8");
    // Lookup is case-insensitive, so "edit8" finds Edit8.
    EXPECT_EQ(SettingDefinitions::find("edit8")->kind, SettingKind::ListCombo);
    EXPECT_EQ(SettingDefinitions::find("QT_MRKH")->kind, SettingKind::ListCombo);
}

// For an unset setting, text gives an empty string, while value gives what an empty setting stands
// for. That meaning is itself empty for some settings. A name with no definition throws
// out_of_range rather than reading as empty.
TEST(SettingDefinitionsTest, UnsetSettingsReadAsWhatEmptyMeans)
{
    const Settings settings;
    const QList<std::pair<QString, QString>> cases = {
        {"CG_FuKuCun", "开启"},   {"CG_WSHPrint", "禁用"},  {"BM_SPWS", "5"},       {"BM_KHGZ", "手动编码"},
        {"Local_DB_BTL", "9600"}, {"Local_DB_TZW", "1"},    {"SK_XJ", "启用"},      {"SK_CZ", "禁用"},
        {"HYK_PL", "10"},         {"JF_GongShi", "0.1"},    {"WS_QuDong", "打印机驱动"}, {"WS_BoTeLu", "2400"},
        {"CZ_GongShi", ""},       {"ZK_ZKL", ""},           {"XS_GongSiName", ""},  {"CG_HuoKuanQueRen", ""},
    };
    for (const auto &[name, meaning] : cases) {
        EXPECT_EQ(settings.text(name), "") << name.toStdString();
        EXPECT_EQ(settings.value(name), meaning) << name.toStdString();
    }
    EXPECT_EQ(settings.comboIndex("CG_FuKuCun"), -1);
    EXPECT_THROW(settings.text("CG_SRKeHuGuZe"), std::out_of_range);
}

TEST(SettingDefinitionsTest, ChosenItemsAndTextsReadBack)
{
    Settings settings;
    settings.setComboIndex("CG_FuKuCun", 1);
    EXPECT_EQ(settings.value("CG_FuKuCun"), "禁用");
    settings.setComboIndex("CG_FuKuCun", 2); // beyond the items
    EXPECT_EQ(settings.comboIndex("CG_FuKuCun"), -1);
    // Setting a combo's text chooses the item with that text: "启用会员价" is the fourth item, index 3.
    settings.setText("ZK_ZKGuZe", "启用会员价");
    EXPECT_EQ(settings.comboIndex("ZK_ZKGuZe"), 3);
    // Reading the value under a lower-case name finds the same setting.
    settings.setText("BM_SPWS", "7");
    EXPECT_EQ(settings.value("bm_spws"), "7");
}

// accepts takes the filter, the character typed and the text already in the field. NoTyping
// refuses even backspace. DigitsOnly refuses backspace and a dot, while Digits allows backspace.
// DecimalNumber allows a single dot, no minus sign, and only ASCII digits.
TEST(TypedKeysTest, EachFilterTakesItsCharacters)
{
    struct Case
    {
        KeyFilter filter;
        QChar typed;
        QString text;
        bool accepted;
    };
    const QChar bs = TypedKeys::Backspace;
    const QList<Case> cases = {
        {KeyFilter::None, u'x', "", true},
        {KeyFilter::NoTyping, u'1', "", false},
        {KeyFilter::NoTyping, bs, "12", false},
        {KeyFilter::DigitsOnly, u'7', "1", true},
        {KeyFilter::DigitsOnly, bs, "1", false},
        {KeyFilter::DigitsOnly, u'.', "1", false},
        {KeyFilter::Digits, u'0', "", true},
        {KeyFilter::Digits, bs, "1", true},
        {KeyFilter::Digits, u'a', "1", false},
        {KeyFilter::Digits, u'.', "1", false},
        {KeyFilter::DecimalNumber, u'.', "1", true},
        {KeyFilter::DecimalNumber, u'.', "1.5", false},
        {KeyFilter::DecimalNumber, bs, "1.5", true},
        {KeyFilter::DecimalNumber, u'-', "", false},
        {KeyFilter::DecimalNumber, QChar(0x0661), "", false}, // a digit of another script
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypedKeys::accepts(c.filter, c.typed, c.text), c.accepted)
            << int(c.filter) << " " << int(c.typed.unicode()) << " " << c.text.toStdString();
}

} // namespace
