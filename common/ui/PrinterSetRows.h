#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The print settings of one document kind, as the printing features read them: a row of
// PrinterSet with the meaning of its empty fields already applied.
struct PrinterSetRow
{
    static inline const QString DefaultPrinter = QStringLiteral("<系统默认打印机>");
    static inline const QString Disabled = QStringLiteral("禁用");
    static inline const QString Enabled = QStringLiteral("启用");
    static inline const QString PrintAtOnce = QStringLiteral("直接打印");
    static inline const QString PreviewFirst = QStringLiteral("预览后打印");
    static inline const QString DefaultPort = QStringLiteral("LPT1");

    // The choices the settings window offers.
    static QStringList printModes() { return {PrintAtOnce, PreviewFirst}; }
    static QStringList posPrintChoices() { return {Enabled, Disabled}; }
    static QStringList posPorts() { return {"LPT1", "LPT2", "LPT3", "USB001", "USB002", "USB003"}; }

    bool stored = false; // false: the document kind has no row yet
    QString name;        // MName
    QString printer;
    QString printer2;
    QString printMode;   // P_MoShi
    int copies = 1;      // PCount; empty (or less than one) reads as 1
    QString copiesText;  // PCount as stored, for the prints that tell a wrong count
    QString title;       // BiaoTou; empty: the caller's default title
    QString pageHeader;  // YeMei
    QString pageFooter;  // YeJiao
    QString posPrint = Enabled;  // PosPrint; empty reads as "启用"
    QString posPort = DefaultPort; // PosPort; empty reads as "LPT1"

    // Anything but "直接打印" previews first.
    bool printsAtOnce() const { return printMode == PrintAtOnce; }
    // An empty or "<系统默认打印机>" printer prints on the system's default printer.
    bool usesDefaultPrinter() const { return printer.isEmpty() || printer == DefaultPrinter; }
    // An empty second printer names no printer, so it prints nothing a second time (a row
    // never saved must not print every document twice).
    bool usesSecondPrinter() const { return !printer2.isEmpty() && printer2 != Disabled; }
    bool rawToPort() const { return posPrint == Enabled; }
    // The title to print: the stored one, else the document's own default.
    QString titleOr(const QString &defaultTitle) const { return title.isEmpty() ? defaultTitle : title; }
};

namespace PrinterSetRows {

// The row of one document kind; a kind without a row gives the defaults with stored false.
// Throws DbError.
PrinterSetRow read(QSqlDatabase db, const QString &documentName);

} // namespace PrinterSetRows
