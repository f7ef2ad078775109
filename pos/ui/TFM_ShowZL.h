#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QTimer;

// The weight window of weighed goods: the scale's live weight, the price and the amount, refreshed
// every second until the cashier confirms. When the scale has never sent a weight the cashier is
// asked to type it instead of the goods being sold as one unit.
class TFM_ShowZL : public QDialog
{
    Q_OBJECT
public:
    static inline const QString NoWeight = QStringLiteral("False");
    static inline const QString NoWeightHint = QStringLiteral("未收到电子称重量，请输入重量(kg)。");
    static inline const QString EnterWeightMessage = QStringLiteral("请输入重量！");

    // scaleWeight gives the last weight the scale sent, "False" while it has sent none.
    explicit TFM_ShowZL(std::function<QString()> scaleWeight, QWidget *parent = nullptr);

    // Shows the window modally for goods of that price and name: the weight confirmed, or nothing
    // when the weighing was cancelled.
    std::optional<QString> weigh(const QString &price, const QString &name);

    // The weight handed to line entry: the confirmed weight, or "False".
    QString ScaleWeight = NoWeight;

    template <typename T = QWidget>
    T *control(const QString &objectName) const { return qobject_cast<T *>(m_controls.value(objectName)); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addBox(const QString &objectName);
    void Timer1Timer();
    void confirm();

    std::function<QString()> m_scaleWeight;
    QHash<QString, QWidget *> m_controls;
    QTimer *m_timer = nullptr;
    bool m_typed = false; // no weight received: the cashier types it
};
