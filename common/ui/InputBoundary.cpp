#include "InputBoundary.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QValidator>

namespace {

bool isRefused(char32_t c, bool multiLine)
{
    if (multiLine && (c == u'\n' || c == u'\t' || c == u'\r'))
        return false;
    // Format characters have no glyph of their own: the byte-order mark, zero-width spaces and
    // joiners (U+200B-U+200D, U+2060), direction marks and overrides, the soft hyphen. Typed into a
    // code or a name they make two texts that look alike differ.
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Cleans the text before the line edit takes it, then lets the edit's own validator judge it.
// A validator may change the text it is given, which is the one step QLineEdit runs before it
// accepts a key press, a paste or an insert, and before it tells anyone the text was edited.
class CleaningValidator : public QValidator
{
public:
    CleaningValidator(const QValidator *inner, QObject *parent)
        : QValidator(parent)
        , m_inner(inner)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const QString cleaned = InputBoundary::clean(input);
        if (cleaned.size() != input.size()) {
            pos -= int(input.left(pos).size() - InputBoundary::clean(input.left(pos)).size());
            input = cleaned;
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QPointer<const QValidator> m_inner;
};

const char *const Guarded = "inputBoundary";

void guardLineEdit(QLineEdit *edit)
{
    // Spin boxes and date edits validate their own line edit and take digits only.
    if (qobject_cast<QAbstractSpinBox *>(edit->parent()))
        return;
    edit->setValidator(new CleaningValidator(edit->validator(), edit));
}

template<typename Editor>
void guardTextEditor(Editor *editor)
{
    QObject::connect(editor, &Editor::textChanged, editor, [editor] {
        const QString text = editor->toPlainText();
        const QString cleaned = InputBoundary::clean(text, true);
        if (cleaned == text)
            return;
        const int position = editor->textCursor().position();
        editor->setPlainText(cleaned);
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(qMin(position, int(cleaned.size())));
        editor->setTextCursor(cursor);
    });
}

class BoundaryFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && !watched->property(Guarded).toBool())
            guard(watched);
        return false;
    }

private:
    static void guard(QObject *widget)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            guardLineEdit(edit);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            guardTextEditor(plain);
        else if (auto *rich = qobject_cast<QTextEdit *>(widget))
            guardTextEditor(rich);
        else
            return;
        widget->setProperty(Guarded, true);
    }
};

} // namespace

namespace InputBoundary {

QString clean(const QString &text, bool multiLine)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t c = it->unicode();
        const bool pair = it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(*it, *(it + 1));
        if (!isRefused(c, multiLine)) {
            cleaned += *it;
            if (pair)
                cleaned += *(it + 1);
        }
        if (pair)
            ++it;
    }
    return cleaned;
}

void install(QCoreApplication *application)
{
    application->installEventFilter(new BoundaryFilter(application));
}

} // namespace InputBoundary
