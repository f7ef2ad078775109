#pragma once

#include "pos/core/HandOver.h"
#include "common/devices/PortNames.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class ReportOutput;
class Settings;
class TFM_Data;

// The cashier's shift hand-over: the shift's totals by tender, read-only, the slip and the
// closing of the shift. The window sees its keys before its controls: F1 prints, F2 opens the
// slip's print settings, F11 hands over, Esc closes without handing over.
class TFM_JiaoBan : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("收款交班");

    TFM_JiaoBan(TFM_Data &data, Settings &settings, QString programDir, QWidget *parent = nullptr);

    // Reads the server's time, the shift and its totals. False when the cashier has no shift to
    // hand over (told).
    bool prepare();

    // 打印[F1]: the slip of the totals as they stand.
    void print();
    // 打印设置[F2]: the print settings of "POS交班单".
    void printSettings();
    // 确认交班[F11]: closes the shift, prints the slip when asked, and closes the window.
    void handOver();
    // Whether the shift was handed over: the program then ends.
    bool handedOver() const { return m_handedOver; }

    // Runs an action of the main window (本班销售明细, 本班商品汇总).
    std::function<bool(const QString &)> runAction;
    PortNames portNames;
    // Where template slips go; unset, the system's printers and preview.
    ReportOutput *reportOutput = nullptr;

    template <typename T = QWidget>
    T *control(const QString &objectName) const { return qobject_cast<T *>(m_controls.value(objectName)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addBox(const QString &objectName);
    void showTotals();
    void printSlip();
    bool handleKey(int key);

    TFM_Data &m_data;
    Settings &m_settings;
    QString m_programDir;
    QHash<QString, QWidget *> m_controls;
    QCheckBox *m_printAfter = nullptr;
    QLineEdit *m_memo = nullptr;
    std::optional<HandOver::Shift> m_shift;
    std::optional<HandOver::Totals> m_totals;
    QDateTime m_handOverTime;
    bool m_handedOver = false;
};
