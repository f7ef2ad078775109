/*
 * Erases a lone hand-typed character from a card box. Each text change stamps the time from the
 * filter's clock, and each timer tick compares that stamp with the interval. The default clock
 * reads steady_clock milliseconds.
 */
#include "CardSwipeFilter.h"

#include <QLineEdit>
#include <QTimer>
#include <chrono>

CardSwipeFilter::CardSwipeFilter(QLineEdit *box, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_timer(new QTimer(this))
    , m_clock([] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    })
{
    setObjectName(QStringLiteral("SwipeFilter"));
    m_timer->setObjectName(QStringLiteral("Timer_ShuaKa"));
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &CardSwipeFilter::look);
    connect(m_box, &QLineEdit::textChanged, this, [this] { m_changedAt = m_clock(); });
}

void CardSwipeFilter::setInterval(int milliseconds)
{
    m_interval = milliseconds > 0 ? milliseconds : DefaultInterval;
    m_timer->setInterval(m_interval);
}

void CardSwipeFilter::start()
{
    m_timer->start();
}

void CardSwipeFilter::stop()
{
    m_timer->stop();
}

bool CardSwipeFilter::isActive() const
{
    return m_timer->isActive();
}

void CardSwipeFilter::look()
{
    // Example: interval 10 and the text "8" changed at 100; a tick at 105 keeps it and a tick at
    // 110 clears it. Longer texts are never touched.
    if (m_box->text().size() == 1 && m_clock() - m_changedAt >= m_interval)
        m_box->clear();
}
