/*
 * Two-way binding between widgets and fields of a dataset's current row. Each bind call records a
 * Link and connects only user-driven signals, which write through write(). The dataset's reset,
 * row-move and row-change signals call load(), which pushes every field into its widget through
 * show(). Two flags stop feedback loops: m_loading drops writes caused by load's own setDate and
 * similar calls, and m_writing keeps a user's write from reloading the controls.
 */
#include "RecordBinding.h"

#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"
#include "common/text/Decimal.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Replacing an equal text would move the cursor of the edit being typed in.
void setTextQuietly(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void showChoice(QComboBox *combo, const QString &text)
{
    // The index is -1 when no item has this text.
    const int index = combo->findText(text);
    // An editable combo always shows the stored text, even one not in the list, and selects the
    // matching item when there is one. A non-editable combo gets index -1 on no match, which
    // clears its selection.
    if (combo->isEditable()) {
        if (index >= 0)
            combo->setCurrentIndex(index);
        combo->setEditText(text);
    } else {
        combo->setCurrentIndex(index);
    }
}

} // namespace

RecordBinding::RecordBinding(QObject *parent)
    : QObject(parent)
{
}

void RecordBinding::setDataSet(DataSet *dataSet)
{
    // Old connections must go first, or the previous dataset would keep reloading these controls.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        // The destroyed connection drops the pointer before it dangles; the controls then show no
        // row.
        m_connections << connect(dataSet, &DataSet::reset, this, &RecordBinding::load)
                      << connect(dataSet, &DataSet::currentRowChanged, this, &RecordBinding::load)
                      << connect(dataSet, &DataSet::rowChanged, this, &RecordBinding::rowChanged)
                      << connect(dataSet, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
    }
    // Shows the new dataset's current row at once, or empties every control when the dataset is
    // null.
    load();
}

void RecordBinding::rowChanged(int row)
{
    // A control writing its own value needs no reload; a value set by the program does.
    if (!m_writing && m_dataSet && row == m_dataSet->currentRow())
        load();
}

void RecordBinding::add(QWidget *widget, const QString &field, Kind kind)
{
    // Links are never removed. Their QPointer turns null when the widget is destroyed, and load
    // skips those.
    m_links.append({widget, field, kind});
}

void RecordBinding::bindText(QLineEdit *edit, const QString &field)
{
    add(edit, field, Kind::Text);
    // textEdited fires only on user typing, not on setText, so load never writes back what it
    // shows.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) { write(field, text); });
}

void RecordBinding::bindNumber(QLineEdit *edit, const QString &field)
{
    // Accepts "", "-", ".", "12" and "-3.5". The partial forms let the user type their way to a
    // number.
    static const QRegularExpression number(QStringLiteral("-?\\d*(\\.\\d*)?"));
    edit->setValidator(new QRegularExpressionValidator(number, edit));
    add(edit, field, Kind::Number);
    // What is no number in range ("-", ".", too many digits) is no value: the record never keeps
    // an older number behind a text that shows something else. Leaving such a text says so.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
        const auto value = Decimal::parse(text);
        // Example: "-" does not parse and stores a null value, while "-2" stores -2.
        write(field, value ? QVariant::fromValue(*value) : QVariant());
    });
    connect(edit, &QLineEdit::editingFinished, this, [edit] {
        // An empty edit stores null without a prompt; only leftover non-numeric text is reported.
        if (!edit->text().trimmed().isEmpty() && !Decimal::parse(edit->text()))
            Prompt::instance().inform(NotANumber);
    });
}

void RecordBinding::bindChoice(QComboBox *combo, const QString &field)
{
    add(combo, field, Kind::Choice);
    // activated fires on user choice only; the item text at that index is stored.
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) { write(field, combo->itemText(index)); });
    if (combo->isEditable()) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [this, field](const QString &text) { write(field, text); });
    }
}

void RecordBinding::bindKeyed(KeyedComboBox *combo, const QString &field)
{
    add(combo, field, Kind::Keyed);
    // The stored value is the key behind the chosen item, not its text.
    connect(combo, &QComboBox::activated, this, [this, combo, field] { write(field, combo->currentKey()); });
}

void RecordBinding::bindFlag(QCheckBox *box, const QString &field)
{
    add(box, field, Kind::Flag);
    // clicked ignores programmatic setChecked, and the flag is stored as 1 or 0.
    connect(box, &QCheckBox::clicked, this, [this, field](bool checked) { write(field, checked ? 1 : 0); });
}

void RecordBinding::bindDate(QDateEdit *edit, const QString &field)
{
    // No date shows as an empty box, never as the edit's earliest date.
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    add(edit, field, Kind::Date);
    // dateChanged also fires on setDate inside load, which is why m_loading is tested here.
    connect(edit, &QDateEdit::dateChanged, this, [this, edit, field](QDate date) {
        if (!m_loading)
            write(field, date == edit->minimumDate() ? QVariant() : QVariant(date));
    });
}

void RecordBinding::write(const QString &field, const QVariant &value)
{
    // Writes are dropped while loading, without a dataset, without a current row, or for a field
    // the dataset lacks.
    if (m_loading || !m_dataSet || m_dataSet->currentRow() < 0 || !m_dataSet->hasField(field))
        return;
    // setValue emits rowChanged for the current row; this flag keeps that signal from reloading
    // the controls mid-typing.
    m_writing = true;
    // The write runs inside guarded, so an error from setValue does not escape into the widget's
    // signal handler.
    guarded([&] { m_dataSet->setValue(field, value); });
    m_writing = false;
}

void RecordBinding::load()
{
    // While set, every write triggered by show's widget updates is dropped in write().
    m_loading = true;
    for (const Link &link : std::as_const(m_links)) {
        if (link.widget)
            show(link);
    }
    m_loading = false;
    // Emitted after every control shows the row, so listeners see a consistent form.
    emit loaded();
}

void RecordBinding::show(const Link &link)
{
    // A closed dataset or one with no current row shows empty text, a null value and an unchecked
    // box.
    const bool hasRow = m_dataSet && m_dataSet->isOpen() && m_dataSet->currentRow() >= 0;
    const QVariant value = hasRow ? m_dataSet->value(link.field) : QVariant();
    const QString text = hasRow ? m_dataSet->text(link.field) : QString();
    switch (link.kind) {
    case Kind::Text:
        setTextQuietly(static_cast<QLineEdit *>(link.widget.data()), text);
        break;
    case Kind::Number: {
        // A figure being typed ("1." on the way to "1.5") stays as typed while it means the
        // stored value; the program's other changes to the row must not retype it.
        auto *edit = static_cast<QLineEdit *>(link.widget.data());
        const auto typed = Decimal::parse(edit->text());
        // Example: edit "1." and stored 1 count as the same, so the text stays. If the program
        // stores 2, the edit is retyped "2". An empty edit is kept only while the stored text is
        // empty too.
        const bool same = edit->text().isEmpty() ? text.isEmpty() : typed && !text.isEmpty() && *typed == Decimal::fromVariant(value);
        if (!same)
            setTextQuietly(edit, text);
        break;
    }
    case Kind::Choice:
        showChoice(static_cast<QComboBox *>(link.widget.data()), text);
        break;
    case Kind::Keyed:
        static_cast<KeyedComboBox *>(link.widget.data())->setCurrentKey(text);
        break;
    case Kind::Flag:
        // hasRow is tested first, so flag() is never read without a row.
        static_cast<QCheckBox *>(link.widget.data())->setChecked(hasRow && m_dataSet->flag(link.field));
        break;
    case Kind::Date: {
        auto *edit = static_cast<QDateEdit *>(link.widget.data());
        const QDate date = SqlDates::toDate(value);
        // An invalid or null date shows the minimum date, which bindDate made appear blank.
        edit->setDate(date.isValid() ? date : edit->minimumDate());
        break;
    }
    }
}
