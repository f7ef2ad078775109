#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class DataSet;
class KeyedComboBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

// Data-aware controls: each control shows one field of a dataset's current row and writes what
// the user enters back into that row, which a browsed row leaves for edit state. Controls follow
// the dataset whenever it moves, reloads or changes a value itself.
class RecordBinding : public QObject
{
    Q_OBJECT
public:
    explicit RecordBinding(QObject *parent = nullptr);

    // Follows this dataset from now on; nullptr leaves the controls empty.
    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }

    void bindText(QLineEdit *edit, const QString &field);
    // Numbers only; an empty edit stores NULL.
    // A number box: the record holds the number typed, or nothing while the text is no number.
    static inline const QString NotANumber = QStringLiteral("请输入正确的数字！");
    void bindNumber(QLineEdit *edit, const QString &field);
    // The chosen (or, when editable, typed) item text.
    void bindChoice(QComboBox *combo, const QString &field);
    // The key of the chosen item.
    void bindKeyed(KeyedComboBox *combo, const QString &field);
    void bindFlag(QCheckBox *box, const QString &field);
    // The earliest date of the edit stands for no date, and shows as an empty box.
    void bindDate(QDateEdit *edit, const QString &field);

    // Shows the current row in every control.
    void load();

signals:
    // The controls show a row (another one, or the same one changed by the program).
    void loaded();

private:
    enum class Kind { Text, Number, Choice, Keyed, Flag, Date };
    struct Link
    {
        QPointer<QWidget> widget;
        QString field;
        Kind kind;
    };

    void add(QWidget *widget, const QString &field, Kind kind);
    void show(const Link &link);
    void write(const QString &field, const QVariant &value);
    void rowChanged(int row);

    DataSet *m_dataSet = nullptr;
    QList<QMetaObject::Connection> m_connections;
    QVector<Link> m_links;
    bool m_loading = false;
    bool m_writing = false;
};
