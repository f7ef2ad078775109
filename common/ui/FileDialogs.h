#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The program's file dialogs: Qt's own dialog rather than the desktop's, in the program's language
// (Qt's Chinese texts) with the files' dates and sizes written as in China, whatever the machine's
// locale is.
namespace FileDialogs {

// Makes a dialog built by the caller one of the program's.
void prepare(QFileDialog &dialog);

// The file chosen to open or to save under; empty when the dialog was cancelled.
QString openFileName(QWidget *parent, const QString &caption, const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &filter);
// An existing file to use, or the name of a new one to be made; choosing an existing file asks
// nothing, since it is used, not replaced.
QString usedOrNewFileName(QWidget *parent, const QString &caption, const QString &filter);

} // namespace FileDialogs
