/*
 * A modal window for weighed goods that shows a weight, the goods' price and the amount for that
 * weight, and hands the confirmed weight back to its caller. weigh() fills in the price and name,
 * clears ScaleWeight and runs the dialog. showEvent then picks the mode: it reads the scale
 * callback, and when that gives NoWeight the weight box opens for typing. A one-second timer and,
 * in typed mode, each keystroke recompute the amount through Timer1Timer. OK stores the weight in
 * ScaleWeight, cancel resets it, and done stops the timer on every close. Every control is found
 * by objectName through m_controls, so each one built here is registered there.
 */
#include "TFM_ShowZL.h"

#include "common/text/Decimal.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

Decimal number(const QString &text)
{
    // Text that does not parse, an empty box included, gives a default-constructed Decimal instead
    // of failing, so an amount is always computed.
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

} // namespace

TFM_ShowZL::TFM_ShowZL(std::function<QString()> scaleWeight, QWidget *parent)
    : QDialog(parent)
    , m_scaleWeight(std::move(scaleWeight))
{
    setObjectName(QStringLiteral("FM_ShowZL"));
    setWindowTitle(QStringLiteral("重量显示"));
    auto *form = new QFormLayout(this);
    // Rows are added in the order name, weight, price, amount, while their object names are Edit4,
    // Edit1, Edit3, Edit2. Every later lookup goes by name, not by row.
    form->addRow(QStringLiteral("品    名："), addBox(QStringLiteral("Edit4")));
    form->addRow(QStringLiteral("重量(kg)："), addBox(QStringLiteral("Edit1")));
    form->addRow(QStringLiteral("单价(元)："), addBox(QStringLiteral("Edit3")));
    form->addRow(QStringLiteral("金额(元)："), addBox(QStringLiteral("Edit2")));
    // The hint is registered by name so that showEvent can show it only in typed mode.
    auto *hint = new QLabel(NoWeightHint, this);
    hint->setObjectName(QStringLiteral("Label5"));
    hint->hide();
    m_controls.insert(hint->objectName(), hint);
    form->addRow(hint);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("TeThemeButton1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取  消"), this);
    cancel->setObjectName(QStringLiteral("TeThemeButton2"));
    // Only 确定 is a default button, so Enter in the weight box confirms and never cancels.
    cancel->setAutoDefault(false);
    for (QPushButton *button : {ok, cancel}) {
        m_controls.insert(button->objectName(), button);
        buttons->addWidget(button);
    }
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // Resetting here makes weigh() see NoWeight and return nothing.
            ScaleWeight = NoWeight;
            reject();
        });
    });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    // A typed weight shows its amount at once.
    connect(control<QLineEdit>(QStringLiteral("Edit1")), &QLineEdit::textEdited, this, [this] {
        // textEdited fires on keystrokes, not on setText. In scale mode the box is disabled and
        // filled by the timer, so only a typed weight refreshes the amount here.
        if (m_typed)
            guarded([this] { Timer1Timer(); });
    });
}

QLineEdit *TFM_ShowZL::addBox(const QString &objectName)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(objectName);
    // All boxes start disabled. showEvent enables only the weight box, and only when the weight is
    // typed.
    box->setEnabled(false);
    m_controls.insert(objectName, box);
    return box;
}

std::optional<QString> TFM_ShowZL::weigh(const QString &price, const QString &name)
{
    control<QLineEdit>(QStringLiteral("Edit3"))->setText(price);
    control<QLineEdit>(QStringLiteral("Edit4"))->setText(name);
    // The reset before exec keeps a weight left from an earlier weighing out of this one. The
    // reset after exec leaves the public field at NoWeight between weighings.
    ScaleWeight = NoWeight;
    exec();
    const QString weight = ScaleWeight;
    ScaleWeight = NoWeight;
    if (weight == NoWeight)
        return std::nullopt;
    return weight;
}

void TFM_ShowZL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The mode is fixed at each showing. A scale that starts sending while the window is open does
    // not switch it back out of typed mode.
    m_typed = m_scaleWeight() == NoWeight;
    auto *weight = control<QLineEdit>(QStringLiteral("Edit1"));
    weight->setEnabled(m_typed);
    control(QStringLiteral("Label5"))->setVisible(m_typed);
    if (m_typed)
        weight->clear();
    // The boxes are filled at once rather than waiting for the first tick a second later.
    Timer1Timer();
    m_timer->start();
    if (m_typed)
        weight->setFocus();
    else
        control(QStringLiteral("TeThemeButton1"))->setFocus();
}

// The scale's latest weight (or the typed one), and its amount at the price.
void TFM_ShowZL::Timer1Timer()
{
    auto *weightBox = control<QLineEdit>(QStringLiteral("Edit1"));
    QString weight = m_typed ? weightBox->text().trimmed() : m_scaleWeight();
    // An empty weight counts as "0", so the amount box shows the amount of zero weight instead of
    // staying stale.
    if (weight.isEmpty())
        weight = QStringLiteral("0");
    // The box is rewritten only when the scale's text differs from it.
    if (!m_typed && weightBox->text() != weight)
        weightBox->setText(weight);
    const Decimal amount = Decimal::amountOf(number(weight), number(control<QLineEdit>(QStringLiteral("Edit3"))->text()));
    control<QLineEdit>(QStringLiteral("Edit2"))->setText(amount.toString());
}

void TFM_ShowZL::confirm()
{
    auto *weightBox = control<QLineEdit>(QStringLiteral("Edit1"));
    if (m_typed) {
        const auto typed = Decimal::parse(weightBox->text().trimmed());
        // Text that does not parse, or a weight of zero or below (for example "abc", "0" or "-1"),
        // keeps the window open and puts the cursor back in the box.
        if (!typed || *typed <= Decimal()) {
            Prompt::instance().inform(EnterWeightMessage);
            weightBox->setFocus();
            return;
        }
        // A typed weight is stored in Decimal's own string form. A scale weight is stored as the
        // box shows it.
        ScaleWeight = typed->toString();
    } else {
        ScaleWeight = weightBox->text();
    }
    accept();
}

void TFM_ShowZL::done(int result)
{
    // Accept, reject and Esc all reach done, so the timer stops whichever way the window closes.
    m_timer->stop();
    QDialog::done(result);
}
