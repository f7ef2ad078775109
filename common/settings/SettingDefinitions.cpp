/*
 * Builds the SettingDefinition lists: backOffice() joins seven tab builders, and tillOwn() holds
 * the till's own settings apart from them. Each builder returns a fresh list; backOffice() joins
 * them once in tabs() order and caches the result. find() searches only that cached list, and
 * tillOnly() names the till's settings. A combo's item order is part of the stored data, because
 * FirstRunSettings stores a combo as the index of its item, so reordering or inserting items
 * changes what existing rows select.
 */
#include "SettingDefinitions.h"

namespace SettingDefinitions {

namespace {

// Shared item lists, where the first item is index 0 in stored rows: OnOff stores "0" for 启用, and
// OpenClosed stores "1" for 禁用.
const QStringList OnOff = {QStringLiteral("启用"), QStringLiteral("禁用")};
const QStringList OpenClosed = {QStringLiteral("开启"), QStringLiteral("禁用")};
const QStringList YesNo = {QStringLiteral("是"), QStringLiteral("否")};
const QStringList NotOnOn = {QStringLiteral("不启用"), QStringLiteral("启用")};
const QStringList ManualEntry = {QStringLiteral("手动录入"), QStringLiteral("自动编码")};
const QStringList ManualCode = {QStringLiteral("手动编码"), QStringLiteral("自动编码")};
const QStringList Colours = {QStringLiteral("黑色"), QStringLiteral("红色"), QStringLiteral("蓝色"),
                             QStringLiteral("绿色"), QStringLiteral("紫色")};

// COM1 up to COM<count>: ports(10) gives COM1 through COM10, and a count below 1 gives an empty
// list.
QStringList ports(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result << QStringLiteral("COM%1").arg(i);
    return result;
}

// Whether the other program keeps the same row: the back office's own settings and the till's own
// have no control in the other program.
enum Sharing { BackOfficeOnly, TillOnly = BackOfficeOnly, Shared };

// Builds an Edit definition with no items. Only whether sharing equals Shared is kept, and
// TillOnly has BackOfficeOnly's value, so the two build identical definitions. Names are read as
// Latin-1 and tabs as UTF-8, so tab text may be Chinese while names stay plain ASCII.
SettingDefinition edit(const char *name, const char *tab, Sharing sharing, KeyFilter filter = KeyFilter::None,
                       const QString &emptyMeans = {})
{
    return {QString::fromLatin1(name), QString::fromUtf8(tab), SettingKind::Edit, {}, emptyMeans,
            sharing == Shared, filter, false};
}

// Like edit, but with the given items in the order given and no key filter; both helpers set the
// last field to false.
SettingDefinition combo(const char *name, const char *tab, Sharing sharing, const QStringList &items,
                        const QString &emptyMeans = {})
{
    return {QString::fromLatin1(name), QString::fromUtf8(tab), SettingKind::Combo, items, emptyMeans,
            sharing == Shared, KeyFilter::None, false};
}

// The workstation entry is written out by hand because it is a ListCombo with no items, typing
// blocked and the last field true, which neither helper can express.
QList<SettingDefinition> general()
{
    const char *tab = "常规";
    SettingDefinition workstation{Workstation, QString::fromUtf8(tab), SettingKind::ListCombo, {}, {},
                                  true, KeyFilter::NoTyping, true};
    return {
        combo("CG_HuoKuanQueRen", tab, Shared, {QStringLiteral("需要确认"), QStringLiteral("不需确认")}),
        combo("CG_WSHPrint", tab, BackOfficeOnly, OnOff, QStringLiteral("禁用")),
        combo("CG_KuCunTiXing", tab, Shared, OpenClosed, QStringLiteral("禁用")),
        combo("CG_FuKuCun", tab, Shared, OpenClosed, QStringLiteral("开启")),
        edit("CG_blKuCun", tab, Shared, KeyFilter::DigitsOnly),
        combo("CG_KuCunXianShi", tab, Shared, {QStringLiteral("显示为0库存"), QStringLiteral("不显示为0库存")},
              QStringLiteral("显示为0库存")),
        combo("XS_DChengBen", tab, Shared, OnOff, QStringLiteral("禁用")),
        combo("CG_SPXSJinJia", tab, Shared, YesNo, QStringLiteral("是")),
        combo("CG_KCXSJinJia", tab, BackOfficeOnly, YesNo, QStringLiteral("是")),
        workstation,
        edit("XS_DepotName", tab, BackOfficeOnly),
        combo("SFK_XJ", tab, BackOfficeOnly, OnOff),
        edit("SFK_XJXS", tab, BackOfficeOnly),
        combo("SFK_YH", tab, BackOfficeOnly, OnOff),
        edit("SFK_YHXS", tab, BackOfficeOnly),
        combo("SFK_PJ", tab, BackOfficeOnly, OnOff),
        edit("SFK_PJXS", tab, BackOfficeOnly),
        combo("SFK_QT", tab, BackOfficeOnly, OnOff),
        edit("SFK_QTXS", tab, BackOfficeOnly),
    };
}

// XS_GongSiName is an ordinary edit here, although FirstRunSettings fills it from its caller.
QList<SettingDefinition> sales()
{
    const char *tab = "销售";
    return {
        combo("XS_ShouJiaType", tab, Shared,
              {QStringLiteral("预设"), QStringLiteral("最近售价"), QStringLiteral("客户跟踪")}, QStringLiteral("预设")),
        combo("XS_MRShouKuanFS", tab, Shared, {QStringLiteral("自动"), QStringLiteral("现金"), QStringLiteral("会员卡")}),
        combo("XS_SaveDaYin", tab, Shared, {QStringLiteral("保存后打印"), QStringLiteral("保存后不打印")}),
        edit("XS_GongSiName", tab, Shared),
        combo("XS_MoRenDJType", tab, Shared, {QStringLiteral("零售单"), QStringLiteral("批发单")}),
        combo("XS_XSMXFS", tab, Shared, YesNo, QStringLiteral("否")),
        combo("XS_ZheKou", tab, BackOfficeOnly, {QStringLiteral("手动输入"), QStringLiteral("不折扣")},
              QStringLiteral("不折扣")),
    };
}

// Each digits edit passes "5" as emptyMeans. ManualEntry and ManualCode differ only in their first
// item, so 自动编码 stores as "1" under either.
QList<SettingDefinition> coding()
{
    const char *tab = "编码规则";
    const QString five = QStringLiteral("5");
    return {
        combo("BM_SPGZ", tab, BackOfficeOnly, ManualEntry, QStringLiteral("手动录入")),
        edit("BM_SPWS", tab, BackOfficeOnly, KeyFilter::Digits, five),
        edit("BM_SPQZ", tab, BackOfficeOnly),
        combo("BM_XMGZ", tab, BackOfficeOnly, ManualEntry, QStringLiteral("手动录入")),
        edit("BM_XMWS", tab, BackOfficeOnly, KeyFilter::Digits, five),
        edit("BM_XMQZ", tab, BackOfficeOnly),
        combo("BM_KHGZ", tab, BackOfficeOnly, ManualCode, QStringLiteral("手动编码")),
        edit("BM_KHWS", tab, BackOfficeOnly, KeyFilter::Digits, five),
        combo("BM_HSGZ", tab, BackOfficeOnly, ManualCode, QStringLiteral("手动编码")),
        edit("BM_HSWS", tab, BackOfficeOnly, KeyFilter::Digits, five),
        combo("BM_YGGZ", tab, BackOfficeOnly, ManualEntry, QStringLiteral("手动录入")),
        edit("BM_YGWS", tab, BackOfficeOnly, KeyFilter::Digits, five),
        edit("BM_YGQZ", tab, BackOfficeOnly),
    };
}

// CZ_GuiZe lists 等值储值 second, so that choice stores "1"; ZK_ZKGuZe has five items, 0 to 4.
QList<SettingDefinition> cards()
{
    const char *tab = "会员卡储值/积分/折扣";
    return {
        combo("JF_GuiZe", tab, Shared, {QStringLiteral("不积分"), QStringLiteral("自动计算")}, QStringLiteral("不积分")),
        edit("JF_GongShi", tab, Shared, KeyFilter::DecimalNumber, QStringLiteral("0.1")),
        combo("JF_FangShi", tab, Shared, {QStringLiteral("取整"), QStringLiteral("不取整")}, QStringLiteral("不取整")),
        combo("CZ_GuiZe", tab, Shared,
              {QStringLiteral("手动录入"), QStringLiteral("等值储值"), QStringLiteral("自动计算")}),
        edit("CZ_GongShi", tab, Shared, KeyFilter::DecimalNumber),
        combo("HYK_SRGZ", tab, Shared, {QStringLiteral("允许键盘输入"), QStringLiteral("只能刷卡")},
              QStringLiteral("允许键盘输入")),
        edit("HYK_PL", tab, Shared, KeyFilter::Digits, QStringLiteral("10")),
        combo("HYK_SRTX", tab, BackOfficeOnly, OnOff, QStringLiteral("禁用")),
        combo("ZK_ZKGuZe", tab, Shared,
              {QStringLiteral("单品折扣优先"), QStringLiteral("会员折扣优先"), QStringLiteral("折扣低者优先"),
               QStringLiteral("启用会员价"), QStringLiteral("不折扣")},
              QStringLiteral("不折扣")),
        edit("ZK_ZKL", tab, Shared, KeyFilter::Digits),
    };
}

// Local_DB_Com offers COM1 to COM10 through ports(10), and the baud list here runs upwards, so
// "9600" is index 4.
QList<SettingDefinition> scale()
{
    const char *tab = "电子称";
    return {
        combo("DZC_XH", tab, Shared,
              {QStringLiteral("无"), QStringLiteral("大华TM-A条码秤"), QStringLiteral("友声计重秤BS-30KA"),
               QStringLiteral("大华TCS-A系列")},
              QStringLiteral("无")),
        edit("DZC_Path", tab, Shared, KeyFilter::NoTyping),
        combo("Local_DB_Com", tab, Shared, ports(10), QStringLiteral("COM1")),
        combo("Local_DB_BTL", tab, Shared,
              {QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
               QStringLiteral("9600")},
              QStringLiteral("9600")),
        combo("Local_DB_JYW", tab, Shared,
              {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
               QStringLiteral("Space")}),
        combo("Local_DB_TZW", tab, Shared, {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")},
              QStringLiteral("1")),
        combo("Local_DB_SJW", tab, Shared,
              {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}, QStringLiteral("8")),
        combo("WS_TMLX", tab, Shared,
              {QStringLiteral("禁用"), QStringLiteral("店码+商品编码+重量码"),
               QStringLiteral("店码+商品编码+重量码+金额码")}),
        edit("WS_TMWMsg", tab, Shared),
        edit("WS_TMLen", tab, Shared, KeyFilter::DecimalNumber),
    };
}

// WS_KeXianDuanKou offers only COM1 to COM8, and WS_BoTeLu lists speeds downwards from 9600.
// WS_QuDong is an edit, though its emptyMeans matches a WS_JieKouType item.
QList<SettingDefinition> devices()
{
    const char *tab = "外设";
    return {
        combo("WS_QianXiangGZ", tab, Shared, NotOnOn, QStringLiteral("不启用")),
        combo("WS_JieKouType", tab, Shared, {QStringLiteral("打印机驱动"), QStringLiteral("钱箱驱动")}),
        edit("WS_QuDong", tab, Shared, KeyFilter::None, QStringLiteral("打印机驱动")),
        combo("WS_KeXianGZ", tab, Shared, NotOnOn),
        combo("WS_KeXianDuanKou", tab, Shared, ports(8), QStringLiteral("COM1")),
        edit("WS_ShuZiWeiShu", tab, Shared, KeyFilter::DecimalNumber),
        combo("WS_BoTeLu", tab, Shared,
              {QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200"),
               QStringLiteral("600"), QStringLiteral("300")},
              QStringLiteral("2400")),
    };
}

// The default client is hand-built as a shared ListCombo with no items; SK_YanSe and SRK_YanSe
// share Colours, so 黑色 stores as "0".
QList<SettingDefinition> frontDesk()
{
    const char *tab = "前台";
    SettingDefinition defaultClient{DefaultClient, QString::fromUtf8(tab), SettingKind::ListCombo, {}, {},
                                    true, KeyFilter::None, false};
    return {
        combo("SK_XJ", tab, Shared, OnOff, QStringLiteral("启用")),
        edit("SK_XJXS", tab, Shared),
        combo("SK_CZ", tab, Shared, OnOff, QStringLiteral("禁用")),
        edit("SK_CZXS", tab, Shared),
        combo("SK_YH", tab, Shared, OnOff, QStringLiteral("禁用")),
        edit("SK_YHXS", tab, Shared),
        combo("SK_PJ", tab, Shared, OnOff, QStringLiteral("禁用")),
        edit("SK_PJXS", tab, Shared),
        combo("SK_QT", tab, Shared, OnOff, QStringLiteral("禁用")),
        edit("SK_QTXS", tab, Shared),
        combo("SK_YanSe", tab, Shared, Colours),
        combo("SRK_YanSe", tab, Shared, Colours),
        defaultClient,
        combo("QT_SSWR", tab, Shared,
              {QStringLiteral("禁用"), QStringLiteral("四舍五入到元"), QStringLiteral("四舍五入到角"),
               QStringLiteral("四舍五入到分")}),
    };
}

} // namespace

// The seven tab names, in the order backOffice() joins the builders; each equals the tab text its
// builder passes.
const QStringList &tabs()
{
    static const QStringList names = {QStringLiteral("常规"), QStringLiteral("销售"), QStringLiteral("编码规则"),
                                      QStringLiteral("会员卡储值/积分/折扣"), QStringLiteral("电子称"),
                                      QStringLiteral("外设"), QStringLiteral("前台")};
    return names;
}

// Built once, on first call; find() returns pointers into this static list, so they stay valid for
// the rest of the program.
const QList<SettingDefinition> &backOffice()
{
    static const QList<SettingDefinition> all =
        general() + sales() + coding() + cards() + scale() + devices() + frontDesk();
    return all;
}

// Kept out of backOffice() and so out of find(). entryRule is rebuilt on each call but read only
// by the first call, which initialises the static list. XS_YWYGuZe reverses entryRule's order, so
// 允许为空 stores "1" there but "0" for the four CG_SR rules.
const QList<SettingDefinition> &tillOwn()
{
    const char *general = "常规";
    const char *sales = "销售";
    const char *frontDesk = "前台";
    const QStringList entryRule = {QStringLiteral("允许为空"), QStringLiteral("必须输入")};
    static const QList<SettingDefinition> all = {
        combo("CG_SRKeHuGuZe", general, TillOnly, entryRule),
        combo("CG_SRGongYingShangGZ", general, TillOnly, entryRule),
        combo("CG_SRBuMenGZ", general, TillOnly, entryRule),
        combo("CG_SRFuZeRenGZ", general, TillOnly, entryRule),
        combo("XS_YWYGuZe", sales, TillOnly, {QStringLiteral("必须输入"), QStringLiteral("允许为空")}),
        combo("WS_KeXianXH", frontDesk, TillOnly, {QStringLiteral("普通八位LED客显"), QStringLiteral("海信VC110客显")}),
        combo("QT_SKMS", frontDesk, TillOnly, {QStringLiteral("普通模式"), QStringLiteral("触屏模式")}),
        combo("Local_CSMS", frontDesk, TillOnly,
              {QStringLiteral("本地模式"), QStringLiteral("实时传输"), QStringLiteral("定时传输")}),
        edit("Local_CSPL", frontDesk, TillOnly),
    };
    return all;
}

const QStringList &tillOnly()
{
    // The names in tillOwn() order, collected once.
    static const QStringList names = [] {
        QStringList result;
        for (const SettingDefinition &definition : tillOwn())
            result << definition.name;
        return result;
    }();
    return names;
}

// A linear, case-insensitive search of backOffice() only, in which the first match wins; a
// till-only name such as QT_SKMS gives nullptr.
const SettingDefinition *find(const QString &name)
{
    for (const SettingDefinition &definition : backOffice()) {
        if (definition.name.compare(name, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

} // namespace SettingDefinitions
