/*
 * Builds the modal scheme editor as a tab book with one form per promotion page and the tab bar
 * hidden. Each form's controls are bound through that page's own RecordBinding to the data
 * module's scheme set for the page. prepare picks the page, refills the customer choices for a
 * special price and reloads the binding, so the form shows the current scheme row; the caller then
 * shows the dialog. The three buttons act on the page chosen by the last prepare, each run through
 * guarded. Time fields bypass the binding's typed bindings and are synced by hand as "HH:mm:ss"
 * text.
 */
#include "TFM_CuXiao_Edit.h"

#include "TFM_CXData.h"

#include "backoffice/masterdata/RecordBinding.h"
#include "common/db/DataSet.h"
#include "common/ui/ErrorGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QStringList WeekdayNames = {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                  QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                  QStringLiteral("星期日")};

// Names the control after the column it edits; the caller binds it.
QLineEdit *lineEdit(QWidget *page, const QString &field)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(field);
    return edit;
}

// Dates show as yyyy-MM-dd with a calendar popup; the caller binds the control with bindDate.
QDateEdit *dateEdit(QWidget *page, const QString &field)
{
    auto *edit = new QDateEdit(page);
    edit->setObjectName(field);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(QDate(1900, 1, 1));
    edit->setSpecialValueText(QStringLiteral(" ")); // the earliest date stands for none
    return edit;
}

// A time of day kept as the "HH:mm:ss" text the till joins to the day.
QTimeEdit *timeEdit(QWidget *page, RecordBinding &binding, const QString &field)
{
    auto *edit = new QTimeEdit(page);
    edit->setObjectName(field);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // On each load the field's text is parsed; a missing or closed set, no current row or
    // unparsable text all show 00:00:00. The blocker stops this setTime from firing timeChanged,
    // which would write the shown value straight back into the row.
    QObject::connect(&binding, &RecordBinding::loaded, edit, [edit, &binding, field] {
        const QSignalBlocker quiet(edit);
        DataSet *rows = binding.dataSet();
        const QString text = rows && rows->isOpen() && rows->currentRow() >= 0 ? rows->text(field) : QString();
        edit->setTime(QTime::fromString(text, QStringLiteral("HH:mm:ss")).isValid()
                          ? QTime::fromString(text, QStringLiteral("HH:mm:ss"))
                          : QTime(0, 0));
    });
    // Each user change goes back as text, and only while there is a current row; for example 8:30
    // is stored as "08:30:00".
    QObject::connect(edit, &QTimeEdit::timeChanged, edit, [&binding, field](QTime time) {
        DataSet *rows = binding.dataSet();
        if (rows && rows->currentRow() >= 0)
            guarded([&] { rows->setValue(field, time.toString(QStringLiteral("HH:mm:ss"))); });
    });
    return edit;
}

} // namespace

TFM_CuXiao_Edit::TFM_CuXiao_Edit(TFM_CXData &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FM_CuXiao_Edit"));
    setModal(true);
    m_book->setObjectName(QStringLiteral("EditPages"));
    // Tab index equals int(page), Discount at 0 and SpecialPrice at 1, which prepare relies on
    // when it calls setCurrentIndex(int(page)).
    m_book->addTab(buildPage(PromotionPage::Discount), PromotionValues::WholeShopDiscount);
    m_book->addTab(buildPage(PromotionPage::SpecialPrice), PromotionValues::SpecialPrice);
    m_book->tabBar()->hide(); // the kind is chosen by the window that opens the editor
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    // addButtons fetches layout() and casts it to QVBoxLayout, so it must run after the layout
    // above is installed.
    addButtons();
}

TFM_CuXiao_Edit::~TFM_CuXiao_Edit() = default;

// Both kinds share number, name, priority, dates, times, weekdays, memo and the enabled flag; only
// the discount has the rate ZKL, only the special price has the target combo. The binding is
// stored by page index and attached to its scheme set last, after every control is bound.
QWidget *TFM_CuXiao_Edit::buildPage(PromotionPage page)
{
    const bool special = page == PromotionPage::SpecialPrice;
    auto *widget = new QWidget(m_book);
    widget->setObjectName(special ? QStringLiteral("TeJia") : QStringLiteral("ZheKou"));
    auto *binding = new RecordBinding(this);
    m_bindings[size_t(page)] = binding;
    auto *form = new QFormLayout(widget);

    auto *number = lineEdit(widget, QStringLiteral("CXBH"));
    number->setReadOnly(true);
    binding->bindText(number, QStringLiteral("CXBH"));
    form->addRow(QStringLiteral("促销单号："), number);
    auto *name = lineEdit(widget, QStringLiteral("CXName"));
    binding->bindText(name, QStringLiteral("CXName"));
    form->addRow(QStringLiteral("促销名称："), name);
    if (!special) {
        auto *rate = lineEdit(widget, QStringLiteral("ZKL"));
        binding->bindNumber(rate, QStringLiteral("ZKL"));
        form->addRow(QStringLiteral("全场折扣率："), rate);
    }
    auto *priority = lineEdit(widget, QStringLiteral("YXJiBie"));
    binding->bindNumber(priority, QStringLiteral("YXJiBie"));
    priority->setValidator(new QIntValidator(priority)); // a whole number: the column's type
    form->addRow(QStringLiteral("促销优先级："), priority);
    if (special) {
        // m_targets exists only once the special-price page is built, which FillTargetList depends
        // on.
        m_targets = new QComboBox(widget);
        m_targets->setObjectName(QStringLiteral("FDuiXiang"));
        binding->bindChoice(m_targets, QStringLiteral("FDuiXiang"));
        form->addRow(QStringLiteral("适用客户："), m_targets);
    }
    for (const auto &[caption, field] : {std::pair{QStringLiteral("开始日期："), QStringLiteral("sDate")},
                                         std::pair{QStringLiteral("结束日期："), QStringLiteral("eDate")}}) {
        QDateEdit *edit = dateEdit(widget, field);
        binding->bindDate(edit, field);
        form->addRow(caption, edit);
    }
    form->addRow(QStringLiteral("开始时间："), timeEdit(widget, *binding, QStringLiteral("sTime")));
    form->addRow(QStringLiteral("结束时间："), timeEdit(widget, *binding, QStringLiteral("eTime")));
    auto *days = new QHBoxLayout;
    // Seven boxes named sWeek1 to sWeek7, Monday first; the object name is also the bound flag
    // column.
    for (int day = 0; day < WeekdayNames.size(); ++day) {
        auto *box = new QCheckBox(WeekdayNames[day], widget);
        box->setObjectName(QStringLiteral("sWeek%1").arg(day + 1));
        binding->bindFlag(box, box->objectName());
        days->addWidget(box);
    }
    form->addRow(days);
    auto *memo = lineEdit(widget, QStringLiteral("FMemo"));
    binding->bindText(memo, QStringLiteral("FMemo"));
    form->addRow(QStringLiteral("备    注："), memo);
    auto *enabled = new QCheckBox(QStringLiteral("启用"), widget);
    enabled->setObjectName(QStringLiteral("isQY"));
    binding->bindFlag(enabled, QStringLiteral("isQY"));
    form->addRow(enabled);
    binding->setDataSet(&m_data.schemes(page));
    return widget;
}

void TFM_CuXiao_Edit::addButtons()
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    // Each entry holds the object name, caption and member to run.
    const QList<std::tuple<const char *, QString, void (TFM_CuXiao_Edit::*)()>> buttons = {
        {"AppendButton", QStringLiteral("添  加"), &TFM_CuXiao_Edit::append},
        {"SaveButton", QStringLiteral("保  存"), &TFM_CuXiao_Edit::save},
        {"CancelButton", QStringLiteral("取  消"), &TFM_CuXiao_Edit::cancelEdit},
    };
    for (const auto &[name, text, work] : buttons) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, Enter in a form field does not click any of these buttons.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, work] { guarded([&] { (this->*work)(); }); });
        row->addWidget(button);
    }
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void TFM_CuXiao_Edit::prepare(PromotionPage page, const QString &caption)
{
    // m_page is set first because append, save and cancelEdit all act on it.
    m_page = page;
    setWindowTitle(caption);
    m_book->setCurrentIndex(int(page));
    if (page == PromotionPage::SpecialPrice)
        FillTargetList();
    // Loading shows the current row of the chosen page's scheme set.
    m_bindings[size_t(page)]->load();
}

void TFM_CuXiao_Edit::FillTargetList()
{
    // The blocker keeps clearing and refilling from emitting changes into the binding; the reload
    // then selects the stored target among the new items.
    const QSignalBlocker quiet(m_targets);
    m_targets->clear();
    m_targets->addItems(m_data.targetList());
    m_bindings[size_t(PromotionPage::SpecialPrice)]->load();
}

// A scheme still being edited is saved first; a refused save appends nothing.
void TFM_CuXiao_Edit::append()
{
    if (!m_data.saveScheme(m_page))
        return;
    // The new row is appended to the scheme set of the page shown.
    m_data.schemes(m_page).append();
}

void TFM_CuXiao_Edit::save()
{
    // The result is ignored: a refused save leaves the dialog open and the row still in edit.
    m_data.saveScheme(m_page);
}

void TFM_CuXiao_Edit::cancelEdit()
{
    // The pending edit is cancelled before reject closes the dialog with a Rejected result.
    m_data.schemes(m_page).cancel();
    reject();
}
