#pragma once

#include "DocumentKinds.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class FinderPage;
class QStackedWidget;
class Settings;
class TFM_Data;

// The modal finder of stock documents: one page per document kind in the notebook `Book`. It
// lives for the whole run; every showing refills its lists and lists today's documents at once.
class TFM_JXCFind : public QDialog
{
    Q_OBJECT
public:
    TFM_JXCFind(TFM_Data &data, const Settings &settings, QWidget *parent = nullptr);

    QStackedWidget *Book() const { return m_book; }
    FinderPage &page(DocPage page) const { return *m_pages[int(page)]; }
    FinderPage &currentPage() const;

    // What the last showing left: the numbers listed (in list order), the current one, and the
    // document chosen by a double click (nothing when the finder was closed without a choice).
    struct Result
    {
        QStringList numbers;
        QString current;
        std::optional<QString> chosen;
    };

    // What an entry page does before it shows the finder: the caption and the page.
    void prepare(DocPage page, const QString &caption);
    // Shows the finder modally on the prepared page and returns what it left.
    Result find(DocPage page, const QString &caption);
    Result result() const { return m_result; }

    // "查  询" of the current page.
    void search();

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private:
    void choose();

    TFM_Data &m_data;
    const Settings &m_settings;
    QStackedWidget *m_book;
    std::array<FinderPage *, DocPageCount> m_pages{};
    Result m_result;
    bool m_ownsFormName = false;
};
