#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The about box: the product title, its version and the about text of the product row.
class TFM_About : public QDialog
{
    Q_OBJECT
public:
    static inline const QString VersionCaption = QStringLiteral("版本：");

    explicit TFM_About(QWidget *parent = nullptr);

    void setInfo(const QString &softName, const QString &softVersion, const QString &aboutText);

private:
    QLabel *m_name;
    QLabel *m_version;
    QPlainTextEdit *m_about;
};
