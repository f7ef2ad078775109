#pragma once

#include <QList>
#include <QString>

class KeyedComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RecordBinding;

// The controls of one page of the record editor, laid out and bound to their fields. Field
// controls are named by page and column ("SP_FName", "Per_GongZuo"), buttons by page and task.
struct BasicSetEditPage
{
    QWidget *page = nullptr;
    RecordBinding *binding = nullptr;
    QList<QWidget *> fields;          // every data control, in the order Enter walks them

    QLineEdit *code = nullptr;
    QLineEdit *name = nullptr;
    QPushButton *save = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *add = nullptr;

    // goods and service items
    KeyedComboBox *category = nullptr;
    QPushButton *pickCategory = nullptr;
    // goods
    QComboBox *unit = nullptr;
    QComboBox *brand = nullptr;
    QComboBox *maker = nullptr;
    QLineEdit *barcode = nullptr;
    QPushButton *findBarcode = nullptr;
    QPushButton *copy = nullptr;
    QPushButton *prior = nullptr;
    QPushButton *next = nullptr;
    QPushButton *close = nullptr;
    // staff
    QComboBox *work = nullptr;
    KeyedComboBox *department = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *password = nullptr;
    QLabel *passwordHint = nullptr;
};

namespace BasicSetEditPages {

BasicSetEditPage goods(QWidget *parent);
BasicSetEditPage serviceItem(QWidget *parent);
BasicSetEditPage staff(QWidget *parent);
BasicSetEditPage client(QWidget *parent);
BasicSetEditPage provider(QWidget *parent);

} // namespace BasicSetEditPages
