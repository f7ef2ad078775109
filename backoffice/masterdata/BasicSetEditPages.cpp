/*
 * Builds the five pages of the record editor (goods, service items, staff, clients and providers)
 * as widget trees. start creates each page widget with its RecordBinding. A Form then places
 * caption and control pairs on a grid, names each control from the page prefix and column, appends
 * it to p.fields in creation order and binds it to its column. The controls callers need are kept
 * in the returned BasicSetEditPage. Buttons come last through addButtons, which relies on the
 * vertical layout the page already has, from tabbed or from the page function itself.
 */
#include "BasicSetEditPages.h"

#include "RecordBinding.h"
#include "common/ui/KeyedComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Items of every enable/disable choice, shared by the goods, service item and client pages.
const QStringList OnOff = {QStringLiteral("启用"), QStringLiteral("禁用")};

// Caption and control pairs on a grid, `pairs` pairs a line, each control bound to its field.
class Form
{
public:
    // The grid becomes the box's layout, so the box must not have a layout yet and each box holds
    // one Form.
    Form(QWidget *box, BasicSetEditPage &page, const QString &prefix, int pairs)
        : m_box(box), m_grid(new QGridLayout(box)), m_page(page), m_prefix(prefix), m_pairs(pairs)
    {
        m_grid->setContentsMargins(6, 4, 6, 4);
        m_grid->setVerticalSpacing(3);
    }

    // Every adder follows the same order: create and name the control, bind it to its column, then
    // place it on the grid.
    QLineEdit *text(const QString &caption, const QString &field)
    {
        auto *edit = named<QLineEdit>(field);
        m_page.binding->bindText(edit, field);
        place(caption, edit);
        return edit;
    }
    QLineEdit *number(const QString &caption, const QString &field)
    {
        auto *edit = named<QLineEdit>(field);
        m_page.binding->bindNumber(edit, field);
        place(caption, edit);
        return edit;
    }
    // Choices refuse typing; lists that only suggest values take it.
    QComboBox *choice(const QString &caption, const QString &field, const QStringList &items, bool typed = false)
    {
        auto *combo = named<QComboBox>(field);
        combo->setEditable(typed);
        combo->addItems(items);
        m_page.binding->bindChoice(combo, field);
        place(caption, combo);
        return combo;
    }
    // A non-empty `name` replaces the generated "prefix_field" object name.
    KeyedComboBox *keyed(const QString &caption, const QString &field, const QString &name = {})
    {
        auto *combo = named<KeyedComboBox>(field, name);
        m_page.binding->bindKeyed(combo, field);
        place(caption, combo);
        return combo;
    }
    QDateEdit *date(const QString &caption, const QString &field)
    {
        auto *edit = named<QDateEdit>(field);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Dates before 1900-01-01 cannot be entered.
        edit->setMinimumDate(QDate(1900, 1, 1));
        m_page.binding->bindDate(edit, field);
        place(caption, edit);
        return edit;
    }
    QCheckBox *flag(const QString &caption, const QString &field)
    {
        // The caption is the box's own text, so the caption column stays empty, but the check box
        // still uses up one pair of the line.
        auto *box = named<QCheckBox>(field);
        box->setText(caption);
        m_page.binding->bindFlag(box, field);
        place({}, box);
        return box;
    }
    // A control with a button or its unit after it.
    void withBeside(QWidget *control, QWidget *beside)
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(control, 1);
        row->addWidget(beside);
        // Call this right after the control is placed, because it reuses the cell place recorded.
        // The new row layout takes a single cell in that position.
        m_grid->removeWidget(control);
        m_grid->addLayout(row, m_lastRow, m_lastColumn);
    }
    // The next pair takes a whole line.
    void wide() { m_wide = true; }
    // Moves on only when the line is partly filled, so a call at the start of a line leaves no
    // empty line behind.
    void newLine()
    {
        if (m_column > 0) {
            ++m_row;
            m_column = 0;
        }
    }
    // The widget spans every column, captions included, e.g. 4 columns when there are 2 pairs.
    void addWidgetLine(QWidget *widget)
    {
        newLine();
        m_grid->addWidget(widget, m_row++, 0, 1, m_pairs * 2);
    }

private:
    // Every control made here joins m_page.fields, so the order of creation becomes the order of
    // the page's field list.
    template <class W>
    W *named(const QString &field, const QString &name = {})
    {
        auto *widget = new W(m_box);
        widget->setObjectName(name.isEmpty() ? m_prefix + u'_' + field : name);
        m_page.fields << widget;
        return widget;
    }
    // Captions go in the even columns and controls in the odd ones. With 3 pairs, the controls
    // land in columns 1, 3 and 5, and the third one ends the line. A wide pair first starts a new
    // line and then spans 3*2-1 = 5 columns, from 1 to 5, before ending that line itself.
    void place(const QString &caption, QWidget *control)
    {
        const bool wide = m_wide;
        m_wide = false;
        if (wide)
            newLine();
        if (!caption.isEmpty())
            m_grid->addWidget(new QLabel(caption, m_box), m_row, m_column * 2);
        // Recorded for withBeside, which puts the control back into this same cell.
        m_lastRow = m_row;
        m_lastColumn = m_column * 2 + 1;
        const int span = wide ? m_pairs * 2 - 1 : 1;
        m_grid->addWidget(control, m_row, m_lastColumn, 1, span);
        if (wide || ++m_column >= m_pairs) {
            ++m_row;
            m_column = 0;
        }
    }

    QWidget *m_box;
    QGridLayout *m_grid;
    BasicSetEditPage &m_page;
    QString m_prefix;
    int m_pairs;
    // m_row and m_column give the next free pair; m_wide applies to the next pair only and is
    // cleared by place.
    int m_row = 0;
    int m_column = 0;
    int m_lastRow = 0;
    int m_lastColumn = 1;
    bool m_wide = false;
};

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    // With autoDefault off, a button does not become the default button when it takes the focus.
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

BasicSetEditPage start(QWidget *parent, const QString &pageName)
{
    BasicSetEditPage p;
    p.page = new QWidget(parent);
    p.page->setObjectName(pageName);
    // The binding is a child of the page and is deleted along with it.
    p.binding = new RecordBinding(p.page);
    return p;
}

QGroupBox *group(const QString &title, QWidget *parent)
{
    return new QGroupBox(title, parent);
}

// The tab that holds a page's fields, and the page's row of buttons below it.
QWidget *tabbed(BasicSetEditPage &p, const QString &prefix, const QString &tabTitle)
{
    auto *tabs = new QTabWidget(p.page);
    tabs->setObjectName(prefix + QStringLiteral("_Tabs"));
    auto *sheet = new QWidget(tabs);
    tabs->addTab(sheet, tabTitle);
    // Tabbed pages get their vertical layout here. addButtons later appends the button row beneath
    // the tabs.
    auto *layout = new QVBoxLayout(p.page);
    layout->addWidget(tabs, 1);
    return sheet;
}

void addButtons(BasicSetEditPage &p, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    // The cast assumes the page layout is a QVBoxLayout. The stretch pushes the buttons to the
    // right.
    static_cast<QVBoxLayout *>(p.page->layout())->addLayout(row);
}

// Creates the buttons without laying them out, so goods can place them among its own extra
// buttons.
void addStandardButtons(BasicSetEditPage &p, const QString &prefix)
{
    p.save = button(p.page, prefix + QStringLiteral("_Save"), QStringLiteral("保  存"));
    p.cancel = button(p.page, prefix + QStringLiteral("_Cancel"), QStringLiteral("取  消"));
    p.add = button(p.page, prefix + QStringLiteral("_Add"), QStringLiteral("添  加"));
}

// The row of a page that saves, cancels and adds, and has no other buttons.
void addStandardButtonRow(BasicSetEditPage &p, const QString &prefix)
{
    addStandardButtons(p, prefix);
    addButtons(p, {p.save, p.cancel, p.add});
}

// A narrow button beside a field; Enter walks from field to field past it, a click still takes the focus.
QPushButton *besideField(BasicSetEditPage &p, Form &form, QWidget *field, const QString &name, const QString &text)
{
    QPushButton *b = button(p.page, name, text);
    b->setFixedWidth(24);
    // With a fixed width of 24 the button stays narrow next to its field.
    b->setFocusPolicy(Qt::ClickFocus);
    form.withBeside(field, b);
    return b;
}

// The category is set by its picker only: the combo takes neither typing nor clicks.
void categoryWithPicker(BasicSetEditPage &p, Form &form, const QString &pickerName)
{
    p.category->setFocusPolicy(Qt::NoFocus);
    p.category->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Leaving p.fields keeps the combo out of the Enter walk; the picker button beside it is the
    // only way to change it. This must come directly after keyed places the combo, because
    // besideField calls withBeside.
    p.fields.removeOne(p.category);
    p.pickCategory = besideField(p, form, p.category, pickerName, QStringLiteral("+"));
}

void goodsBasics(BasicSetEditPage &p, QWidget *sheet)
{
    auto *box = group(QStringLiteral("基本属性"), sheet);
    Form form(box, p, QStringLiteral("SP"), 3);
    p.code = form.text(QStringLiteral("商品编码"), QStringLiteral("FIncode"));
    form.text(QStringLiteral("助 记 码"), QStringLiteral("FjName"));
    p.name = form.text(QStringLiteral("商品名称"), QStringLiteral("FName"));
    form.text(QStringLiteral("规格型号"), QStringLiteral("FGuGe"));
    p.unit = form.choice(QStringLiteral("基本单位"), QStringLiteral("FUnit"), {}, true);
    form.number(QStringLiteral("包装数量"), QStringLiteral("FBZSL"));
    p.brand = form.choice(QStringLiteral("品    牌"), QStringLiteral("FPinPai"), {}, true);
    form.choice(QStringLiteral("成本算法"), QStringLiteral("FCBSuanFa"), {QStringLiteral("加权平均法")});
    p.category = form.keyed(QStringLiteral("分    类"), QStringLiteral("FLeiBie"), QStringLiteral("DBComboBoxEh4"));
    categoryWithPicker(p, form, QStringLiteral("SP_PickCategory"));
    p.maker = form.choice(QStringLiteral("生产厂家"), QStringLiteral("FChanDi"), {}, true);
    form.wide();
    form.text(QStringLiteral("备    注"), QStringLiteral("FDemo"));
    sheet->layout()->addWidget(box);
}

void goodsPrices(BasicSetEditPage &p, QWidget *sheet)
{
    auto *box = group(QStringLiteral("价格/折扣"), sheet);
    Form form(box, p, QStringLiteral("SP"), 3);
    form.number(QStringLiteral("上限库存数量"), QStringLiteral("FShangXian"));
    form.number(QStringLiteral("下限库存数量"), QStringLiteral("FXiaXian"));
    form.choice(QStringLiteral("允许修改单价"), QStringLiteral("FEditPrc"), OnOff);
    form.choice(QStringLiteral("允许折扣"), QStringLiteral("FisZK"), OnOff);
    form.number(QStringLiteral("折扣率(%)"), QStringLiteral("FZKValue"));
    form.number(QStringLiteral("零售价(元)"), QStringLiteral("FLSJ"));
    form.number(QStringLiteral("批发价(元)"), QStringLiteral("FPFJ"));
    form.number(QStringLiteral("会员价(元)"), QStringLiteral("FHYJ"));
    sheet->layout()->addWidget(box);
}

void goodsOthers(BasicSetEditPage &p, QWidget *sheet)
{
    auto *box = group(QStringLiteral("其它信息"), sheet);
    Form form(box, p, QStringLiteral("SP"), 3);
    // The list only suggests month counts; because the combo is editable, any value can still be
    // typed.
    QComboBox *warranty = form.choice(
        QStringLiteral("质 保 期"), QStringLiteral("FZBQ"),
        {QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("36")}, true);
    auto *months = new QLabel(QStringLiteral("个月"), box);
    months->setContentsMargins(0, 0, 8, 0); // apart from the next caption
    form.withBeside(warranty, months);
    form.text(QStringLiteral("仓    位"), QStringLiteral("FCangWei"));
    p.barcode = form.text(QStringLiteral("条 形 码"), QStringLiteral("FTM"));
    p.findBarcode = besideField(p, form, p.barcode, QStringLiteral("SP_FindBarcode"), QStringLiteral("▼"));
    // The bar code fills the third pair, so its line has already ended and this call changes
    // nothing now. It still makes sure the flags start a fresh line.
    form.newLine();
    form.flag(QStringLiteral("称重商品"), QStringLiteral("isJZ"));
    form.flag(QStringLiteral("停用商品"), QStringLiteral("isTY"));
    sheet->layout()->addWidget(box);
}

} // namespace

namespace BasicSetEditPages {

BasicSetEditPage goods(QWidget *parent)
{
    BasicSetEditPage p = start(parent, QStringLiteral("BasicSet_SP"));
    QWidget *sheet = tabbed(p, QStringLiteral("SP"), QStringLiteral("基本资料"));
    // The sheet needs its layout before the group builders run, since each one calls
    // sheet->layout()->addWidget.
    auto *groups = new QVBoxLayout(sheet);
    groups->setContentsMargins(4, 4, 4, 4);
    groups->setSpacing(2);
    goodsBasics(p, sheet);
    goodsPrices(p, sheet);
    goodsOthers(p, sheet);
    addStandardButtons(p, QStringLiteral("SP"));
    p.copy = button(p.page, QStringLiteral("SP_Copy"), QStringLiteral("复制数据"));
    p.prior = button(p.page, QStringLiteral("SP_Prior"), QStringLiteral("上一条"));
    p.next = button(p.page, QStringLiteral("SP_Next"), QStringLiteral("下一条"));
    p.close = button(p.page, QStringLiteral("SP_Close"), QStringLiteral("关  闭"));
    // These are the standard buttons plus four more; they are laid out in this order from left to
    // right.
    addButtons(p, {p.save, p.cancel, p.copy, p.prior, p.next, p.add, p.close});
    return p;
}

BasicSetEditPage serviceItem(QWidget *parent)
{
    BasicSetEditPage p = start(parent, QStringLiteral("BasicSet_XM"));
    // This page has no tabs, so its own layout holds the form, a stretch that keeps the form at
    // the top and, later, the button row.
    auto *layout = new QVBoxLayout(p.page);
    auto *box = new QWidget(p.page);
    layout->addWidget(box);
    layout->addStretch();
    Form form(box, p, QStringLiteral("XM"), 2);
    p.code = form.text(QStringLiteral("项目编码"), QStringLiteral("FIncode"));
    form.text(QStringLiteral("助 记 码"), QStringLiteral("FjName"));
    p.name = form.text(QStringLiteral("项目名称"), QStringLiteral("FName"));
    form.text(QStringLiteral("条 形 码"), QStringLiteral("FTM"));
    form.text(QStringLiteral("基本单位"), QStringLiteral("FUnit"));
    form.text(QStringLiteral("属    性"), QStringLiteral("FShuXing"));
    form.choice(QStringLiteral("成本算法"), QStringLiteral("FCBSuanFa"), {QStringLiteral("加权平均法")});
    p.category = form.keyed(QStringLiteral("分    类"), QStringLiteral("FLeiBie"), QStringLiteral("DBComboBoxEh10"));
    categoryWithPicker(p, form, QStringLiteral("XM_PickCategory"));
    form.wide();
    form.text(QStringLiteral("备    注"), QStringLiteral("FDemo"));
    form.number(QStringLiteral("综合成本价(元)"), QStringLiteral("FJQJ"));
    form.choice(QStringLiteral("允许修改单价"), QStringLiteral("FEditPrc"), OnOff);
    form.flag(QStringLiteral("允许折扣/折扣率"), QStringLiteral("FEditZK"));
    form.number(QStringLiteral("最低折扣率"), QStringLiteral("FLowZK"));
    form.number(QStringLiteral("零售价(元)"), QStringLiteral("FLSJ"));
    form.number(QStringLiteral("会员价(元)"), QStringLiteral("FHYJ"));
    addStandardButtonRow(p, QStringLiteral("XM"));
    return p;
}

BasicSetEditPage staff(QWidget *parent)
{
    BasicSetEditPage p = start(parent, QStringLiteral("PerMsg"));
    QWidget *sheet = tabbed(p, QStringLiteral("Per"), QStringLiteral("员工资料"));
    // The Form's grid becomes the sheet's own layout, so the password line below has to be added
    // through the form.
    Form form(sheet, p, QStringLiteral("Per"), 2);
    p.code = form.text(QStringLiteral("编    号"), QStringLiteral("FNo"));
    p.name = form.text(QStringLiteral("姓    名"), QStringLiteral("FName"));
    form.text(QStringLiteral("简    名"), QStringLiteral("JName"));
    form.choice(QStringLiteral("性    别"), QStringLiteral("Sex"), {QStringLiteral("男"), QStringLiteral("女")});
    form.date(QStringLiteral("出生日期"), QStringLiteral("ShengRi"));
    form.text(QStringLiteral("联系电话"), QStringLiteral("Tel"));
    form.text(QStringLiteral("分机号码"), QStringLiteral("F_Tel"));
    form.text(QStringLiteral("手    机"), QStringLiteral("H_Tel"));
    form.date(QStringLiteral("聘用日期"), QStringLiteral("PY_Date"));
    form.text(QStringLiteral("身份证号"), QStringLiteral("SFZ_Code"));
    p.work = form.choice(QStringLiteral("工作类别"), QStringLiteral("GongZuo"),
                         {QStringLiteral("系统操作员"), QStringLiteral("其他人员")});
    form.number(QStringLiteral("折    扣"), QStringLiteral("ZheKou"));
    form.wide();
    form.text(QStringLiteral("家庭住址"), QStringLiteral("Address"));
    form.choice(QStringLiteral("状    态"), QStringLiteral("FStat"), {QStringLiteral("在职"), QStringLiteral("离职")});
    // Without a name the combo is called "Per_FBMNo".
    p.department = form.keyed(QStringLiteral("所属部门"), QStringLiteral("FBMNo"));
    form.wide();
    form.text(QStringLiteral("备    注"), QStringLiteral("Memo"));

    // A new operator's password is typed here and stored only as its hash.
    p.passwordLabel = new QLabel(QStringLiteral("登陆密码"), sheet);
    p.passwordLabel->setObjectName(QStringLiteral("Per_PassWordLabel"));
    // Unlike the controls placed by Form, the password edit is never bound, so RecordBinding
    // neither loads nor writes it. It still joins p.fields.
    p.password = new QLineEdit(sheet);
    p.password->setObjectName(QStringLiteral("Per_PassWord"));
    p.password->setEchoMode(QLineEdit::Password);
    p.fields << p.password;
    p.passwordHint = new QLabel(sheet);
    p.passwordHint->setObjectName(QStringLiteral("Per_PassWordHint"));
    p.passwordHint->setStyleSheet(QStringLiteral("color: red"));
    auto *passwordRow = new QWidget(sheet);
    auto *row = new QHBoxLayout(passwordRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(p.passwordLabel);
    row->addWidget(p.password, 1);
    row->addWidget(p.passwordHint, 2);
    // The memo was a wide pair, so its line has already ended and the password row starts on the
    // next line.
    form.addWidgetLine(passwordRow);

    addStandardButtonRow(p, QStringLiteral("Per"));
    return p;
}

BasicSetEditPage client(QWidget *parent)
{
    BasicSetEditPage p = start(parent, QStringLiteral("ClientMsg"));
    QWidget *sheet = tabbed(p, QStringLiteral("Client"), QStringLiteral("客户资料"));
    // One vertical layout stacks the basics group above the other-information group.
    auto *layout = new QVBoxLayout(sheet);
    auto *basics = group(QStringLiteral("基本信息"), sheet);
    Form form(basics, p, QStringLiteral("Client"), 2);
    p.code = form.text(QStringLiteral("客户编号"), QStringLiteral("FNO"));
    p.name = form.text(QStringLiteral("客户名称"), QStringLiteral("FName"));
    form.text(QStringLiteral("客户简码"), QStringLiteral("JName"));
    form.choice(QStringLiteral("类    型"), QStringLiteral("FType"), {QStringLiteral("单位"), QStringLiteral("个人")});
    form.text(QStringLiteral("负 责 人"), QStringLiteral("FPer"));
    form.text(QStringLiteral("联系电话"), QStringLiteral("FTel"));
    form.choice(QStringLiteral("性    别"), QStringLiteral("Sex"), {QStringLiteral("男"), QStringLiteral("女")});
    form.text(QStringLiteral("手    机"), QStringLiteral("H_Tel"));
    form.date(QStringLiteral("出生日期"), QStringLiteral("ShengRi"));
    form.text(QStringLiteral("身份证号"), QStringLiteral("SFZ_Code"));
    form.choice(QStringLiteral("客户级别"), QStringLiteral("JiBie"),
                {QStringLiteral("普通"), QStringLiteral("中级"), QStringLiteral("高级")});
    form.choice(QStringLiteral("允许挂账"), QStringLiteral("yxGuaZhang"), OnOff);
    // Purchase count and amount are shown but cannot be edited here.
    form.number(QStringLiteral("消费次数"), QStringLiteral("xf_CiShu"))->setEnabled(false);
    form.number(QStringLiteral("消费金额"), QStringLiteral("xf_JE"))->setEnabled(false);
    form.wide();
    form.text(QStringLiteral("客户地址"), QStringLiteral("Address"));
    form.wide();
    form.text(QStringLiteral("备    注"), QStringLiteral("Memo"));
    form.flag(QStringLiteral("同为供应商"), QStringLiteral("isQT"));
    layout->addWidget(basics);

    auto *others = group(QStringLiteral("其他信息"), sheet);
    // One pair a line: the template name gets the full width of its own group.
    Form more(others, p, QStringLiteral("Client"), 1);
    QLineEdit *templateName = more.text(QStringLiteral("销售单文件名"), QStringLiteral("frfName"));
    // A bare file name: the template is looked up in the report folder, never elsewhere.
    static const QRegularExpression bareName(QStringLiteral("[^/\\\\:]*"));
    templateName->setValidator(new QRegularExpressionValidator(bareName, templateName));
    layout->addWidget(others);

    addStandardButtonRow(p, QStringLiteral("Client"));
    return p;
}

BasicSetEditPage provider(QWidget *parent)
{
    BasicSetEditPage p = start(parent, QStringLiteral("ProviderMsg"));
    QWidget *sheet = tabbed(p, QStringLiteral("Provider"), QStringLiteral("供应商资料"));
    auto *layout = new QVBoxLayout(sheet);
    auto *basics = group(QStringLiteral("基本信息"), sheet);
    Form form(basics, p, QStringLiteral("Provider"), 2);
    p.code = form.text(QStringLiteral("供应商编号"), QStringLiteral("FNO"));
    // Only letters and digits: "A12" is accepted, "A-12" is not.
    static const QRegularExpression plainCode(QStringLiteral("[0-9A-Za-z]*"));
    p.code->setValidator(new QRegularExpressionValidator(plainCode, p.code));
    p.name = form.text(QStringLiteral("供应商名称"), QStringLiteral("FName"));
    form.text(QStringLiteral("供应商简码"), QStringLiteral("JName"));
    form.text(QStringLiteral("负 责 人"), QStringLiteral("FPer"));
    form.text(QStringLiteral("联系电话"), QStringLiteral("FTel"));
    form.text(QStringLiteral("手    机"), QStringLiteral("H_Tel"));
    form.text(QStringLiteral("传    真"), QStringLiteral("Fax"));
    form.wide();
    form.text(QStringLiteral("客户地址"), QStringLiteral("Address"));
    form.wide();
    form.text(QStringLiteral("备    注"), QStringLiteral("Memo"));
    form.flag(QStringLiteral("同为客户"), QStringLiteral("isQT"));
    layout->addWidget(basics);
    // The stretch keeps the group at the top of the sheet.
    layout->addStretch();

    addStandardButtonRow(p, QStringLiteral("Provider"));
    return p;
}

} // namespace BasicSetEditPages
