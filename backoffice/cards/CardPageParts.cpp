/*
 * Builds the shared widgets of the card pages and the steps they take on a document header held in
 * a DataSet. Free functions open the card view and the header, save header edits in a transaction
 * of their own, ask the database whether a document was audited elsewhere, and write a number box
 * into a field through readCardNumber. StartedDocument takes a snapshot of a new header's texts,
 * so that HeaderBrowsing can drop a new document nothing was typed into instead of asking to keep
 * it. CardLinesModel checks each typed cell against its column's rule and posts it at once through
 * the page's `write` hook.
 */
#include "CardPageParts.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/MemberCardLookup.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace CardPageParts {

QLineEdit *edit(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QLineEdit *readOnlyEdit(const QString &name)
{
    QLineEdit *e = edit(name);
    e->setReadOnly(true);
    return e;
}

QWidget *toolbar(const QList<std::pair<QString, QString>> &pageButtons)
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The common buttons come first in a fixed order, then the page's own buttons, and the menu
    // button ">" always last.
    QList<std::pair<QString, QString>> buttons = {
        {QStringLiteral("PriorButton"), QStringLiteral("上一张")},  {QStringLiteral("NextButton"), QStringLiteral("下一张")},
        {QStringLiteral("NewButton"), QStringLiteral("新 单")},     {QStringLiteral("VoidButton"), QStringLiteral("作 废")},
        {QStringLiteral("PrintButton"), QStringLiteral("打 印")},   {QStringLiteral("CloseButton"), QStringLiteral("关  闭")},
        {QStringLiteral("AuditButton"), QStringLiteral("审 核")},   {QStringLiteral("FindButton"), QStringLiteral("查 询")},
        {QStringLiteral("SettingsButton"), QStringLiteral("系统设置")}};
    buttons += pageButtons;
    buttons.append({QStringLiteral("MenuButton"), QStringLiteral(">")});
    for (const auto &[name, text] : buttons)
        row->addWidget(namedButton(name, text));
    row->addStretch();
    return bar;
}

NumberRow numberRow()
{
    NumberRow row{new QHBoxLayout, new QLabel, new QLabel, new QLabel(QStringLiteral("已审核"))};
    row.number->setObjectName(QStringLiteral("DH"));
    row.date->setObjectName(QStringLiteral("FDate"));
    row.auditedMark->setObjectName(QStringLiteral("AuditedMark"));
    // The audited mark starts hidden; the page shows it for an audited document.
    row.auditedMark->hide();
    row.layout->addWidget(new QLabel(QStringLiteral("流 水 号：")));
    row.layout->addWidget(row.number);
    row.layout->addStretch();
    row.layout->addWidget(new QLabel(QStringLiteral("日  期：")));
    row.layout->addWidget(row.date);
    row.layout->addWidget(row.auditedMark);
    return row;
}

bool openCardView(DataSet &cardView, const QString &text)
{
    // The view is closed first, so a text naming no card leaves it closed instead of still showing
    // the previous card.
    cardView.close();
    const QVariant id = MemberCardLookup::cardId(cardView.database(), text);
    if (id.isNull())
        return false;
    cardView.setSql(QStringLiteral("select * from ICCardMsg_V where id=:id"));
    cardView.setParam(QStringLiteral("id"), id);
    cardView.open();
    // This is still false when the id was found but the view returned no row for it.
    return cardView.currentRow() >= 0;
}

void openHeader(DataSet &header, const QString &table, const QString &number)
{
    // The table name is formatted into the SQL text, so it is checked as an identifier before use.
    Sql::requireIdentifier(table);
    header.close();
    if (number.isEmpty()) {
        // With no number the header is opened on id=0 and moved to its last row, ready for a new
        // document.
        header.setSql(QStringLiteral("select * from %1 where id=0").arg(table));
        header.open();
        header.last();
        return;
    }
    header.setSql(QStringLiteral("select * from %1 where DH=:DH").arg(table));
    header.setParam(QStringLiteral("DH"), number);
    header.open();
}

bool postHeader(DataSet &header)
{
    // A header that is not being edited counts as saved.
    if (!header.isEditing())
        return true;
    TransactionGuard tx(header.database());
    // A refused post returns before commit, so the guard never commits it.
    if (!header.post())
        return false;
    tx.commit();
    return true;
}

bool closedElsewhere(const DataSet &header, const QString &table)
{
    // A header that is closed, has no row, or is an unsaved insert has no stored row to ask about.
    if (!header.isOpen() || header.currentRow() < 0 || header.state() == DataSet::State::Insert)
        return false;
    Sql::requireIdentifier(table);
    const QVariant flag = Sql::scalar(header.database(), QStringLiteral("select isFlag from %1 where DH=?").arg(table),
                                      {header.text(QStringLiteral("DH"))});
    // A flag of null counts as closed, as does any nonzero flag. For example, isFlag 1 gives true,
    // and a row deleted by a void on another workstation reads as null, which also gives true.
    return flag.isNull() || flag.toInt() != 0;
}

bool writeNumber(DataSet &header, QLineEdit &box, const QString &field, const CardNumberRule &rule)
{
    // What the box shows of the document is no typing: the program's own amounts (a cash share
    // below zero after a large discount) are left to the audit's checks.
    if (box.text() == header.text(field))
        return true;
    const TypedCardNumber typed = readCardNumber(box.text(), rule);
    if (!typed.refusal.isEmpty()) {
        Prompt::instance().inform(typed.refusal);
        // After a refusal the box shows the field's stored text again, so the bad text is not left
        // in it.
        box.setText(header.text(field));
        box.setFocus();
        return false;
    }
    // An empty optional box is stored as NULL, not as an empty text.
    const QString number = typed.value ? typed.value->toString() : QString();
    // The field is set only when it differs, so an equal value starts no edit.
    if (header.text(field) != number)
        header.setValue(field, typed.value ? QVariant(number) : QVariant());
    // A number rounded to its column's places shows as it will be stored, before any audit says
    // it succeeded.
    if (box.text() != header.text(field))
        box.setText(header.text(field));
    return true;
}

bool changedSinceRead(const DataSet &header)
{
    // Only a saved document in Edit state counts; a new one in Insert is judged by StartedDocument
    // instead.
    if (header.state() != DataSet::State::Edit)
        return false;
    const QStringList fields = header.fieldNames();
    return std::any_of(fields.cbegin(), fields.cend(), [&header](const QString &f) { return header.isChanged(f); });
}

void keepOrDrop(bool unsaved, DataSet &header, const std::function<bool()> &save)
{
    if (!unsaved)
        return;
    bool kept = false;
    // `save` runs under `guarded`, so a thrown refusal leaves `kept` false.
    if (Prompt::instance().confirm(UnsavedQuestion))
        guarded([&] { kept = save(); });
    // When the clerk declines or the save fails, the pending edits are cancelled so the page can
    // close.
    if (!kept && header.isEditing())
        guarded([&] { header.cancel(); });
}

void StartedDocument::take(const DataSet &header)
{
    // Keys are lower-cased so that lookups match whatever case fieldNames gives.
    m_values.clear();
    for (const QString &field : header.fieldNames())
        m_values.insert(field.toLower(), header.text(field));
}

bool StartedDocument::untouched(const DataSet &header) const
{
    return header.isOpen() && header.currentRow() >= 0 && header.state() == DataSet::State::Insert
        && !holds(header, header.fieldNames());
}

bool StartedDocument::holds(const DataSet &header, const QStringList &fields) const
{
    if (!header.isOpen() || header.currentRow() < 0 || header.state() != DataSet::State::Insert)
        return false;
    // A field missing from the snapshot counts as changed.
    return std::any_of(fields.cbegin(), fields.cend(), [&](const QString &field) {
        const auto started = m_values.constFind(field.toLower());
        return started == m_values.cend() || header.text(field) != *started;
    });
}

bool HeaderBrowsing::isUntouched() const
{
    // Without an `untouched` hook nothing is untouched, so every step keeps what is shown.
    return untouched && untouched();
}

bool HeaderBrowsing::leave() const
{
    if (!isUntouched())
        return keepShown();
    // Dropping the untouched new document cancels the insert without writing it.
    header.cancel();
    return true;
}

bool HeaderBrowsing::newDocument() const
{
    if (!leave())
        return false;
    if (!header.isOpen())
        header.open();
    // `arrived` runs only once a new row was actually appended.
    if (!header.append())
        return false;
    arrived();
    return true;
}

void HeaderBrowsing::moveTo(bool next) const
{
    if (!header.isOpen())
        return;
    // An untouched new document stands after every other one: 下一张 does nothing, and 上一张 cancels
    // it, leaving the header on the last document.
    if (isUntouched()) {
        if (next)
            return;
        header.cancel();
        arrived();
        return;
    }
    if (!keepShown())
        return;
    if (next)
        header.next();
    else
        header.prior();
    arrived();
}

bool HeaderBrowsing::showChosen(const std::function<void()> &load) const
{
    if (!leave())
        return false;
    // `load` reads the chosen document; `arrived` then shows it.
    load();
    arrived();
    return true;
}

} // namespace CardPageParts

Qt::ItemFlags CardLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = GridModel::flags(index);
    // Only columns listed as typed stay editable; the other base flags are kept.
    if (!m_typed.contains(fieldOf(index.column())))
        f &= ~Qt::ItemIsEditable;
    return f;
}

// A number typed into a column with a rule, as the column stores it; nothing when refused (said).
std::optional<QVariant> CardLinesModel::typedValue(const QModelIndex &index, const QVariant &value, int role) const
{
    const auto rule = m_numbers.constFind(fieldOf(index.column()));
    // Roles other than EditRole, and columns without a rule, pass through unchanged.
    if (role != Qt::EditRole || rule == m_numbers.cend())
        return value;
    const TypedCardNumber typed = readCardNumber(value.toString(), *rule);
    if (!typed.refusal.isEmpty()) {
        Prompt::instance().inform(typed.refusal);
        return std::nullopt;
    }
    // An accepted number is stored as its Decimal text, and an empty optional cell as a null
    // QVariant.
    return typed.value ? QVariant(typed.value->toString()) : QVariant();
}

bool CardLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const std::optional<QVariant> typed = typedValue(index, value, role);
    if (!typed)
        return false;
    bool changed = false;
    const auto save = [&] {
        // Moving to the cell's row may save the row edited before: the same transaction holds both.
        if (!GridModel::setData(index, *typed, role))
            return false;
        DataSet &lines = *dataSet();
        // If the base setData left the row out of editing, nothing is posted and `changed` stays
        // false.
        if (!lines.isEditing())
            return true;
        changed = true;
        // `beforeSave` runs before the post, so the fields it derives are saved in the same post.
        if (beforeSave)
            beforeSave(lines, fieldOf(index.column()));
        return lines.post();
    };
    bool written = false;
    // The save runs under `guarded` through the page's `write` hook; a throw leaves `written`
    // false.
    guarded([&] { written = write(save); });
    // `saved` fires only when a row was actually posted.
    if (written && changed && saved)
        saved();
    return written;
}
