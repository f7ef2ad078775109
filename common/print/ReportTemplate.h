#pragma once

#include "ReportData.h"

#include <QPageLayout>
#include <QString>

// A report template: an HTML page that Qt's rich-text engine lays out, with placeholders that
// the print fills in. It computes nothing beyond what is listed here, runs no script and loads
// nothing from outside (see ReportDocument).
//
//   {{单据名称}}          a report variable by name
//   {{M.DH}}              a field of the header row; C.FName the partner row; D.FSL a line's field
//   {{D.#}}               the line's number, from 1
//   {{sum(D.FJE)}}        the sum of a line field over every line; {{count(D)}} the number of lines
//   {{...|2}}             a number shown with exactly two decimals (0 to 6); other text as it is
//   {{页码}} {{总页数}}    the page number and the page count, in the page header and footer bands
//
// Bands, each marked by a pair of HTML comments:
//   <!--lines--> ... <!--/lines-->               repeated once per line, e.g. around a table row
//   <!--page-header--> ... <!--/page-header-->   printed at the top of every page
//   <!--page-footer--> ... <!--/page-footer-->   printed at the bottom of every page
// and the paper, in one comment: <!--page A4 portrait margin 12--> (A4, A5, B5, Letter or a
// size in millimetres such as 80x200; portrait or landscape; the margin in millimetres).
//
// Every value is HTML-escaped before it reaches the page, so text from the database is shown as
// text, never read as markup or as a placeholder. An unknown name prints nothing.
class ReportTemplate
{
public:
    static ReportTemplate fromText(const QString &source);

    QString source() const { return m_source; }
    QPageLayout pageLayout() const { return m_layout; }
    bool hasPageHeader() const { return !m_pageHeader.isEmpty(); }
    bool hasPageFooter() const { return !m_pageFooter.isEmpty(); }

    // The main part with every line band repeated and every placeholder filled.
    QString bodyHtml(const ReportData &data) const;
    QString pageHeaderHtml(const ReportData &data, int page, int pageCount) const;
    QString pageFooterHtml(const ReportData &data, int page, int pageCount) const;

    static inline const QString PageNumber = QStringLiteral("页码");
    static inline const QString PageCount = QStringLiteral("总页数");

private:
    QString m_source;
    QString m_styles; // the style sheets, given to the bands as well
    QString m_body;
    QString m_pageHeader;
    QString m_pageFooter;
    QPageLayout m_layout;
};
