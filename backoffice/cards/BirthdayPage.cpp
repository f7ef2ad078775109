/*
 * Builds and runs the birthday-reminder page: a drop-down of days counted from today, a switch for
 * disabled cards, and a read-only grid over ICCardMsg_V. showPage writes today's date label,
 * resets the drop-down to today and queries. query asks Birthdays for a condition with ?
 * placeholders, renames them to named parameters and reopens the data set with the card-list
 * columns. Printing previews the grid model under a title and an operator line, and a double-click
 * emits the current row's card number.
 */
#include "BirthdayPage.h"

#include "Birthdays.h"
#include "CardListQuery.h"
#include "LunarCalendar.h"
#include "TFM_ICData.h"

#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/NamedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The four choices run in day order, so an index minus Today is the offset in days: index 0 gives
// -1 and index 3 gives +2.
const QStringList DayChoices = {QStringLiteral("昨天"), QStringLiteral("今天"), QStringLiteral("明天"), QStringLiteral("后天")};
constexpr int Today = 1;

// Every shown column of the card list, and the key; the member password is no column of a list.
QString selectedColumns()
{
    // The key id leads, then every field the card list shows, joined with commas into the select
    // list.
    QStringList fields{QStringLiteral("id")};
    for (const GridColumn &column : CardListQuery::cardColumns(QStringLiteral("FTypeName")))
        fields << column.field;
    return fields.join(u',');
}

} // namespace

BirthdayPage::BirthdayPage(TFM_ICData &data, std::function<CardContext()> context, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_context(std::move(context))
    , m_cards(new DataSet(data.database(), this))
    , m_model(new GridModel(m_cards, this))
{
    setObjectName(QStringLiteral("TiXing"));
    // The page only lists cards, so the set never writes.
    m_cards->setReadOnly(true);
    build();
}

void BirthdayPage::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    QPushButton *print = namedButton(QStringLiteral("PrintButton"), QStringLiteral("打  印"));
    QPushButton *close = namedButton(QStringLiteral("CloseButton"), QStringLiteral("关  闭"));
    QPushButton *refresh = namedButton(QStringLiteral("RefreshButton"), QStringLiteral("刷  新"));
    for (QPushButton *button : {print, close, refresh})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("生日：")));
    m_day = new QComboBox;
    m_day->setObjectName(QStringLiteral("DayBox"));
    m_day->addItems(DayChoices);
    m_day->setCurrentIndex(Today);
    conditions->addWidget(m_day);
    m_dateLabel = new QLabel;
    m_dateLabel->setObjectName(QStringLiteral("DateLabel"));
    conditions->addWidget(m_dateLabel);
    QPushButton *find = namedButton(QStringLiteral("FindButton"), QStringLiteral("查 询"));
    conditions->addWidget(find);
    m_withDisabled = new QCheckBox(QStringLiteral("显示禁用卡片"));
    m_withDisabled->setObjectName(QStringLiteral("ShowDisabledBox"));
    conditions->addWidget(m_withDisabled);
    conditions->addStretch();
    layout->addLayout(conditions);

    m_model->setColumns(CardListQuery::cardColumns(QStringLiteral("FTypeName")));
    // The footer puts a text label under the card-number column and a row count under the
    // type-name column.
    m_model->setFooterRows({{{QStringLiteral("CardNo"), GridFooter::Kind::Text, QStringLiteral("卡数量：")},
                             {QStringLiteral("FTypeName"), GridFooter::Kind::Count, {}}}});
    m_grid = new DataGrid(QStringLiteral("BirthdayGrid"), m_model);
    HighlightCurrentRow::apply(m_grid->view());
    layout->addWidget(m_grid, 1);

    connect(print, &QPushButton::clicked, this, [this] { guarded([this] { this->print(); }); });
    connect(close, &QPushButton::clicked, this, &BirthdayPage::closeRequested);
    // Refresh and find run the same query, and the disabled-cards box does too, so toggling it
    // refilters at once.
    for (QPushButton *button : {refresh, find})
        connect(button, &QPushButton::clicked, this, [this] { guarded([this] { query(); }); });
    connect(m_withDisabled, &QCheckBox::clicked, this, [this] { guarded([this] { query(); }); });
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] { activateCurrent(); });
}

QDate BirthdayPage::today() const
{
    // An invalid date, the default, means the workstation clock.
    return m_fixedToday.isValid() ? m_fixedToday : QDate::currentDate();
}

QDate BirthdayPage::chosenDay() const
{
    // currentIndex is -1 with nothing chosen; max clamps that to 0, the earliest day. For example,
    // index 2 gives today plus 1.
    return today().addDays(std::max(m_day->currentIndex(), 0) - Today);
}

// A day beyond the lunar table has no lunar name; the label then shows the solar date alone.
void BirthdayPage::showPage()
{
    const QDate day = today();
    QString label = QStringLiteral("当前日期:") + SqlDates::dateText(day);
    // A nonzero result means the day lies within the lunar table.
    if (LunarCalendar::SolarToLunar(day) != 0)
        label += QStringLiteral(" 农历 ") + LunarCalendar::LunarDateStr(1, day);
    m_dateLabel->setText(label);
    // Resetting the drop-down before querying makes each showing start from today, whatever was
    // chosen last time.
    m_day->setCurrentIndex(Today);
    guarded([this] { query(); });
}

void BirthdayPage::query()
{
    const Birthdays::Condition condition =
        Birthdays::on(SqlDialect::of(m_data.database()), chosenDay(), m_withDisabled->isChecked());
    // The condition's values are bound in order, as the list's named parameters.
    QString where;
    // Example: "a=? and b=?" becomes "a=:b0 and b=:b1", and values 0 and 1 are bound to b0 and b1
    // below.
    int bound = 0;
    for (const QChar c : condition.sql) {
        if (c == u'?')
            where += QStringLiteral(":b%1").arg(bound++);
        else
            where += c;
    }
    // The set is closed before the new statement and parameters are set, and open runs them.
    m_cards->close();
    m_cards->setSql(QStringLiteral("select %1 from ICCardMsg_V where %2 order by CardNo").arg(selectedColumns(), where));
    for (int i = 0; i < condition.values.size(); ++i)
        m_cards->setParam(QStringLiteral("b%1").arg(i), condition.values.at(i));
    m_cards->open();
}

void BirthdayPage::print()
{
    const QStringList lines{QStringLiteral("会员生日提醒表"),
                            GridPrint::dateAndOperatorLine(QDate::currentDate(), m_context().operatorName)};
    GridPrint::previewList(*m_model, lines, m_preview);
}

void BirthdayPage::activateCurrent()
{
    // Nothing is emitted while the list is closed or has no current row.
    if (!m_cards->isOpen() || m_cards->currentRow() < 0)
        return;
    emit cardActivated(m_cards->text(QStringLiteral("CardNo")));
}
