/*
 * Builds the frame that each voucher page sits in. The constructor puts the toolbar and title into
 * a vertical layout. The page then builds its own header (headerGroup, addPickerRow, addPeriod)
 * and body, and hands them to finishFrame, which adds the memo group and the hidden flag and id
 * boxes and connects the date, the memo and the toolbar to the page's virtual steps. Edits reach
 * the row only through writeField, which writes nothing while m_showing is set or the row cannot
 * be edited. So loading a voucher into the boxes with m_showing set leaves the row untouched.
 */
#include "VoucherPageFrame.h"

#include "VoucherToolbar.h"

#include "common/db/DataSet.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The toolbar is added here as the page's child because VoucherToolbar::connect later finds its
// buttons by name under the page. finishFrame casts this layout back to QVBoxLayout.
VoucherPageFrame::VoucherPageFrame(const QString &name, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(VoucherToolbar::build());
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("TitleLabel"));
    layout->addWidget(label, 0, Qt::AlignHCenter);
}

// The form layout becomes the box's own layout by taking the box as its parent, which is what
// form() relies on.
QGroupBox *VoucherPageFrame::group(const QString &name)
{
    auto *box = new QGroupBox;
    box->setObjectName(name);
    new QFormLayout(box);
    return box;
}

// Only valid for a box made by group(): the cast assumes its layout is a QFormLayout.
QFormLayout *VoucherPageFrame::form(QGroupBox *group)
{
    return static_cast<QFormLayout *>(group->layout());
}

// This creates m_date, which finishFrame connects to, so it must run before finishFrame.
QGroupBox *VoucherPageFrame::headerGroup(const QString &numberField)
{
    QGroupBox *header = group(QStringLiteral("HeaderGroup"));
    m_number = new QLabel;
    m_number->setObjectName(numberField);
    form(header)->addRow(QStringLiteral("流 水 号："), m_number);
    m_date = new QDateEdit;
    m_date->setObjectName(QStringLiteral("FDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form(header)->addRow(QStringLiteral("日  期："), m_date);
    return header;
}

// The period box is named after the row's QiJian column and is read-only, so the clerk cannot type
// into it.
void VoucherPageFrame::addPeriod(QFormLayout *form)
{
    m_period = edit(QStringLiteral("QiJian"));
    m_period->setReadOnly(true);
    form->addRow(QStringLiteral("期    间："), m_period);
}

// The box gets stretch 1, so it takes the spare width and the "*" button keeps its size.
void VoucherPageFrame::addPickerRow(QFormLayout *form, const QString &label, QWidget *box, const QString &buttonName)
{
    auto *row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(namedButton(buttonName, QStringLiteral("*")));
    form->addRow(label, row);
}

QLineEdit *VoucherPageFrame::edit(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

// An unset seam makes the button do nothing. This lets a page ignore settings or close when its
// window gave no handler.
void VoucherPageFrame::runSeam(const std::function<void()> &seam)
{
    if (seam)
        seam();
}

// The order is header, body, memo, a stretch, then the hidden boxes. The toolbar's print runs the
// page's printShown, and the menu's print settings are passed the page's voucher name.
void VoucherPageFrame::finishFrame(QGroupBox *header, QGroupBox *body)
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    m_header = header;
    m_body = body;
    m_memoGroup = group(QStringLiteral("MemoGroup"));
    m_memo = edit(QStringLiteral("FMemo"));
    form(m_memoGroup)->addRow(QStringLiteral("备    注："), m_memo);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    layout->addWidget(m_memoGroup);
    layout->addStretch();
    // The row's flag and key, hidden: the page's state follows them.
    m_flag = edit(QStringLiteral("isFlag"));
    m_id = edit(QStringLiteral("id"));
    for (QLineEdit *hidden : {m_flag, m_id}) {
        hidden->setReadOnly(true);
        hidden->hide();
        layout->addWidget(hidden);
    }
    // dateChanged also fires when the page sets the date itself, hence the m_showing check. The
    // memo needs no such check because textEdited fires only on typing.
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (!m_showing)
            guarded([this, date] { writeField(QStringLiteral("FDate"), date); });
    });
    connect(m_memo, &QLineEdit::textEdited, this,
            [this](const QString &text) { guarded([this, text] { writeField(QStringLiteral("FMemo"), text); }); });
    VoucherToolbar::connect(this, {[this] { moveTo(false); }, [this] { moveTo(true); }, [this] { newVoucher(); },
                                   [this] { voidVoucher(); }, [this] { auditVoucher(); }, [this] { printShown(); },
                                   [this] { runSeam(openSettings); }, [this] { runSeam(closeWindow); },
                                   [this] {
                                       if (openPrintSettings)
                                           openPrintSettings(voucherName());
                                   }});
}

// A closed dataset, or a current row of -1, counts as no voucher.
bool VoucherPageFrame::hasRow() const
{
    return vouchers().isOpen() && vouchers().currentRow() >= 0;
}

// This reads the flag from the dataset. showAuditedState reads the hidden flag box instead, so
// that box must already show the row.
bool VoucherPageFrame::isAudited() const
{
    return hasRow() && vouchers().flag(QStringLiteral("isFlag"));
}

// Editing needs a row that is neither audited nor opened in read-only mode.
bool VoucherPageFrame::isEditable() const
{
    return hasRow() && !isAudited() && !m_readOnly;
}

// An audited voucher, and any voucher a report opened to be read, cannot be changed.
void VoucherPageFrame::showAuditedState()
{
    // Only the exact text "True" locks the groups in the normal mode; read-only mode locks them
    // whatever the flag says.
    const bool locked = m_readOnly || m_flag->text() == QStringLiteral("True");
    for (QGroupBox *box : {m_header, m_body, m_memoGroup})
        box->setEnabled(!locked);
}

void VoucherPageFrame::writeField(const QString &field, const QVariant &value)
{
    if (m_showing || !isEditable())
        return;
    // A box that re-sends the value the row already holds sets nothing on the row.
    if (vouchers().value(field) == value)
        return;
    vouchers().setValue(field, value);
}
