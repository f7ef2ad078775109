#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFM_Data;

// Changes the password of the operator who is logged in.
class TFM_EditPass : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_EditPass(TFM_Data &data, QWidget *parent = nullptr);

    // "确定".
    void change();
    // "取消": empties the boxes.
    void clear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool refuseEmpty(QLineEdit *box, const QString &message);

    TFM_Data &m_data;
    QLineEdit *m_name;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};
