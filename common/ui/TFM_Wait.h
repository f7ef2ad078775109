#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// The busy box shown modeless around long queries. Its dots step once a second.
class TFM_Wait : public QDialog
{
    Q_OBJECT
public:
    static inline const QString BaseText = QStringLiteral("计算机正在为您服务，请稍侯");

    explicit TFM_Wait(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    // The next text of the cycle "." -> ".." -> "..." -> "."; other texts stay as they are.
    static QString nextText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label;
    QTimer *m_timer;
};
