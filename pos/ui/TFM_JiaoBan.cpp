/*
 * Builds and runs the shift hand-over window. prepare() reads the server's time, the cashier's
 * open shift and its totals into m_shift and m_totals, and the read-only boxes show those totals
 * through the AmountBoxes table. print() reads the totals again before each slip. handOver() asks
 * about suspended bills, closes the shift in the database, shows the totals the closing returned
 * and may print the slip before accepting. prepare() has to run before each showing, because
 * print() and handOver() do nothing while m_shift is empty. Keys reach handleKey through an event
 * filter on the window and on every child made in the constructor.
 */
#include "TFM_JiaoBan.h"

#include "pos/core/HandOverPrinter.h"
#include "pos/core/TillPrintout.h"
#include "pos/core/TFM_Data.h"
#include "common/db/ServerClock.h"
#include "common/print/SystemReportOutput.h"
#include "common/text/ProgramLocale.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"
#include "common/ui/TFM_PrintSet.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace {

// The amount boxes: caption, box and the total it shows. 交班现金 shows the cash again.
struct AmountBox
{
    // Serves both as the box's object name and as its key in m_controls, which is how showTotals
    // finds the box again.
    const char *objectName;
    const char16_t *caption;
    // A pointer to a member of HandOver::Totals, read as (*m_totals).*field, so one table both
    // builds the boxes and fills them.
    Decimal HandOver::Totals::*field;
};

// The order sets the grid: entry n goes to row n/2, column n%2. For example DBEditJBXJ is entry 9,
// so it lands in row 4, column 1.
const AmountBox AmountBoxes[] = {
    {"DBEditYSJE", u"应收金额", &HandOver::Totals::receivable},
    {"DBEditSSJE", u"实收金额", &HandOver::Totals::paid},
    {"DBEditYHJE", u"优惠金额", &HandOver::Totals::discount},
    {"DBEditXJJE", u"现    金", &HandOver::Totals::cash},
    {"DBEditXYJE", u"信 用 卡", &HandOver::Totals::bankCard},
    {"DBEditCZJE", u"储 值 卡", &HandOver::Totals::storedValue},
    {"DBEditPJJE", u"票    券", &HandOver::Totals::voucher},
    {"DBEditQTJE", u"其    它", &HandOver::Totals::other},
    {"DBEditJCJE", u"计    次", &HandOver::Totals::countCard},
    {"DBEditJBXJ", u"交班现金", &HandOver::Totals::cash},
};

// Wide enough to show the text whole: the text area of a line edit is its contents less the
// style's frame, the text margins and the edit's own margin of two pixels a side.
void widenFor(QLineEdit *box, const QString &text)
{
    // Polishes first so the font metrics and style margins measured below are the ones the box is
    // shown with.
    box->ensurePolished();
    QStyleOptionFrame frame;
    frame.initFrom(box);
    // Fills the option as a sunken frame of the style's default width, so sizeFromContents adds
    // that frame around the text width.
    frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QMargins margins = box->textMargins();
    // Example: a 150 px advance with no text margins gives 150 + 4 + 0 + 0 + 1 = 155 px before the
    // frame is added.
    const int textWidth = box->fontMetrics().horizontalAdvance(text) + 2 * 2 + margins.left() + margins.right() + 1;
    const QSize wanted = box->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(textWidth, box->sizeHint().height()), box);
    // The box is never made narrower than its own minimum size hint.
    box->setMinimumWidth(std::max(wanted.width(), box->minimumSizeHint().width()));
}

} // namespace

TFM_JiaoBan::TFM_JiaoBan(TFM_Data &data, Settings &settings, QString programDir, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("FM_JiaoBan"));
    setWindowTitle(Caption);
    auto *root = new QVBoxLayout(this);

    auto *shiftBox = new QGroupBox(this);
    auto *shiftGrid = new QGridLayout(shiftBox);
    // Places a caption's label in grid column 2c and its box in column 2c + 1. It sets the box as
    // the label's buddy and registers the box in m_controls under its object name.
    const auto addRow = [this](QGridLayout *grid, int row, int column, const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption, box->parentWidget());
        label->setBuddy(box);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
        m_controls.insert(box->objectName(), box);
    };
    addRow(shiftGrid, 0, 0, QStringLiteral("收 银 员"), addBox(QStringLiteral("DBEditFCZY")));
    addRow(shiftGrid, 0, 1, QStringLiteral("登陆时间"), addBox(QStringLiteral("DBEditSDate")));
    addRow(shiftGrid, 1, 1, QStringLiteral("交班时间"), addBox(QStringLiteral("Edit5")));
    // The two times a cashier checks at the end of a shift are shown whole.
    const QString widestTime = QDateTime(QDate(2888, 12, 28), QTime(20, 58, 58)).toString(ProgramLocale::DateTimeFormat);
    // These boxes were registered by addBox just above, which is why control<> can find them here.
    // Both are sized for one fixed timestamp formatted like the times they show.
    for (const char *name : {"DBEditSDate", "Edit5"})
        widenFor(control<QLineEdit>(QString::fromLatin1(name)), widestTime);
    root->addWidget(shiftBox);

    auto *amountBox = new QGroupBox(this);
    auto *amountGrid = new QGridLayout(amountBox);
    // Counts the amount boxes. With ten entries place ends at 10, so the memo goes to row place/2
    // + 1 = 6 and spans three columns from column 1.
    int place = 0;
    for (const AmountBox &box : AmountBoxes) {
        QLineEdit *edit = addBox(QString::fromLatin1(box.objectName));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addRow(amountGrid, place / 2, place % 2, QString::fromUtf16(box.caption), edit);
        ++place;
    }
    // The memo is the only box that can be typed in. It is not made by addBox, so it stays
    // editable and focusable. prepare fills it from the shift and handOver saves its text.
    m_memo = new QLineEdit(amountBox);
    m_memo->setObjectName(QStringLiteral("DBEditFMemo"));
    m_controls.insert(m_memo->objectName(), m_memo);
    amountGrid->addWidget(new QLabel(QStringLiteral("备    注"), amountBox), place / 2 + 1, 0);
    amountGrid->addWidget(m_memo, place / 2 + 1, 1, 1, 3);
    root->addWidget(amountBox);

    m_printAfter = new QCheckBox(QStringLiteral("交班后打印"), this);
    m_printAfter->setObjectName(QStringLiteral("CheckBox1"));
    // prepare checks it again on every showing, so an unchecked box does not carry over.
    m_printAfter->setChecked(true);
    m_controls.insert(m_printAfter->objectName(), m_printAfter);
    root->addWidget(m_printAfter);

    auto *queries = new QHBoxLayout;
    auto *buttons = new QHBoxLayout;
    // No button is auto-default, so none becomes the dialog's default when it gets focus. Each
    // click's work runs inside guarded.
    const auto addButton = [this](QHBoxLayout *row, const char *name, const QString &caption, std::function<void()> work) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        m_controls.insert(button->objectName(), button);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [work = std::move(work)] { guarded(work); });
    };
    // While runAction is unset, the two query buttons do nothing.
    addButton(queries, "BitBtn5", QStringLiteral("本班销售明细"), [this] {
        if (runAction)
            runAction(QStringLiteral("A_XSFind"));
    });
    addButton(queries, "BitBtn6", QStringLiteral("本班商品汇总"), [this] {
        if (runAction)
            runAction(QStringLiteral("A_XSHZ"));
    });
    addButton(buttons, "BitBtn1", QStringLiteral("打印[F1]"), [this] { print(); });
    addButton(buttons, "BitBtn2", QStringLiteral("打印设置[F2]"), [this] { printSettings(); });
    addButton(buttons, "BitBtn3", QStringLiteral("确认交班[F11]"), [this] { handOver(); });
    addButton(buttons, "BitBtn4", QStringLiteral("关  闭"), [this] { reject(); });
    root->addLayout(queries);
    root->addLayout(buttons);

    // Filters the window and every child that exists at this point, so F1, F2, F11 and Esc reach
    // handleKey before the focused control sees them.
    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

// The totals are the settled bills' own: shown, never typed.
QLineEdit *TFM_JiaoBan::addBox(const QString &objectName)
{
    // The boxes are read-only and take no focus, so Tab skips them and the memo is the only stop.
    auto *box = new QLineEdit(this);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    m_controls.insert(objectName, box);
    return box;
}

bool TFM_JiaoBan::prepare()
{
    // Cleared on each prepare, so handedOver() reports only a closing done during this showing.
    m_handedOver = false;
    const QSqlDatabase db = m_data.ADOConn();
    // The hand-over time is read from the server's clock once, here. handOver saves this value,
    // not the moment F11 is pressed, and the slip takes it from the Edit5 box.
    m_handOverTime = serverNow(db);
    control<QLineEdit>(QStringLiteral("Edit5"))->setText(m_handOverTime.toString(ProgramLocale::DateTimeFormat));
    // When there is no shift, or it is already handed over, the cashier is told and false is
    // returned, before any box or total is filled.
    m_shift = HandOver::readShift(db, m_data.session().CurBCID);
    if (!m_shift || m_shift->handedOver) {
        Prompt::instance().inform(m_shift ? HandOver::AlreadyHandedOverMessage : HandOver::NoShiftMessage);
        return false;
    }
    control<QLineEdit>(QStringLiteral("DBEditFCZY"))->setText(m_shift->cashierNo);
    control<QLineEdit>(QStringLiteral("DBEditSDate"))->setText(m_shift->startedAt.toString(ProgramLocale::DateTimeFormat));
    m_memo->setText(m_shift->memo);
    // The totals may be empty, in which case showTotals clears every box.
    m_totals = HandOver::totals(db, m_shift->id);
    showTotals();
    m_printAfter->setChecked(true);
    m_memo->setFocus();
    return true;
}

void TFM_JiaoBan::showTotals()
{
    // An empty m_totals clears each box instead of showing zero.
    for (const AmountBox &box : AmountBoxes)
        control<QLineEdit>(QString::fromLatin1(box.objectName))
            ->setText(m_totals ? ((*m_totals).*box.field).toString() : QString());
}

void TFM_JiaoBan::print()
{
    // With no shift, because prepare failed or never ran, F1 does nothing.
    if (!m_shift)
        return;
    // The slip prints the totals as they stand now, not as they stood when the window opened.
    m_totals = HandOver::totals(m_data.ADOConn(), m_shift->id);
    showTotals();
    // When the fresh read has no totals, EmptyMessage is shown and no slip is printed.
    if (!m_totals) {
        Prompt::instance().inform(HandOver::EmptyMessage);
        return;
    }
    printSlip();
}

void TFM_JiaoBan::printSlip()
{
    // Both callers call this only after checking that m_totals is set. The times come from the
    // boxes, so they print in ProgramLocale's format as shown.
    HandOver::SlipContent slip;
    slip.operatorName = m_data.session().CurOperName;
    slip.startedAt = control<QLineEdit>(QStringLiteral("DBEditSDate"))->text();
    slip.handedOverAt = control<QLineEdit>(QStringLiteral("Edit5"))->text();
    slip.totals = *m_totals;
    // Made on every call but used only while reportOutput is null. A failure comes back as text
    // and is warned with the print-failure prefix.
    SystemReportOutput system(this);
    HandOverPrinter printer(m_data.ADOConn(), m_data.session(), m_settings, portNames, m_programDir);
    if (const std::optional<QString> failure = printer.print(slip, reportOutput ? *reportOutput : system))
        Prompt::instance().warn(TillPrintout::FailedPrefix + *failure);
}

void TFM_JiaoBan::printSettings()
{
    TFM_PrintSet printSet(m_data.ADOConn(), this);
    printSet.openFor(HandOver::PrintSetName, true);
    printSet.exec();
}

void TFM_JiaoBan::handOver()
{
    // A second F11 after a successful closing does nothing, and so does F11 without a shift.
    if (!m_shift || m_handedOver)
        return;
    const QSqlDatabase db = m_data.ADOConn();
    // If the shift has suspended bills, they are named in a question. Declining leaves the shift
    // open and the window up.
    const QStringList suspended = HandOver::suspendedBills(db, m_shift->id);
    if (!suspended.isEmpty() && !Prompt::instance().confirm(HandOver::suspendedQuestion(suspended)))
        return;
    // The request carries the shift id, the time read by prepare and the memo as it stands now.
    // Any refusal is told as already handed over.
    const HandOver::Outcome outcome = HandOver::handOver(db, {m_shift->id, m_handOverTime, m_memo->text()});
    if (!outcome.handedOver) {
        Prompt::instance().inform(HandOver::AlreadyHandedOverMessage);
        return;
    }
    m_handedOver = true;
    // The totals the closing returned replace the earlier read, so the boxes and the slip show the
    // totals at closing.
    m_totals = outcome.totals;
    showTotals();
    // The shift is closed: a slip that cannot be printed must not keep the program from ending.
    // Without a settled bill there is nothing to print.
    if (m_printAfter->isChecked() && m_totals)
        guarded([this] { printSlip(); });
    Prompt::instance().inform(HandOver::DoneMessage);
    // Accepting after m_handedOver is set lets the caller see handedOver() true once exec returns.
    accept();
}

bool TFM_JiaoBan::handleKey(int key)
{
    // Returns true only for these four keys. Any other key goes on to the control it was meant
    // for.
    switch (key) {
    case Qt::Key_F1:
        print();
        return true;
    case Qt::Key_F2:
        printSettings();
        return true;
    case Qt::Key_F11:
        handOver();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

bool TFM_JiaoBan::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses aimed at the window or one of its descendants are handled. Returning true
    // eats the key, so F1 pressed in the memo is not typed.
    if (event->type() == QEvent::KeyPress && (watched == this || isAncestorOf(qobject_cast<QWidget *>(watched)))) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool handled = false;
        guarded([&] { handled = handleKey(key); });
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}
