#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>

class QLineEdit;
class QTimer;

// Swipe-only card input: a card reader types a member's whole number within one interval, a hand
// one character at a time. While the filter runs, a single character that has stood alone in the
// box for a whole interval was typed by hand and is erased. When the box last changed is read from
// the filter's clock, which a test may drive; the timer (named Timer_ShuaKa) only says when to look.
class CardSwipeFilter : public QObject
{
    Q_OBJECT
public:
    // Milliseconds that never go back.
    using Clock = std::function<qint64()>;
    static constexpr int DefaultInterval = 10;

    CardSwipeFilter(QLineEdit *box, QObject *parent);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // An interval below one millisecond is the default.
    void setInterval(int milliseconds);
    int interval() const { return m_interval; }
    void start();
    void stop();
    bool isActive() const;
    // What each tick of the timer does.
    void look();

private:
    QLineEdit *m_box;
    QTimer *m_timer;
    Clock m_clock;
    qint64 m_changedAt = 0;
    int m_interval = DefaultInterval;
};
