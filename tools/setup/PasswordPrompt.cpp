/*
 * Reads a new password twice from the terminal with echo off, and returns it only when both
 * entries match and are not empty.
 */
#include "PasswordPrompt.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QString readHidden(const QString &question)
{
    std::cerr << question.toStdString() << std::flush;
    termios old {};
    tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    // Only echo is cleared and canonical input is kept, so getline still returns at Enter.
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The user's Enter was not echoed, so a newline is printed to end the prompt line.
    std::cerr << '\n';
    return QString::fromStdString(line);
}

} // namespace

QString promptNewPassword(const QString &question)
{
    if (!isatty(STDIN_FILENO))
        return {};
    const QString first = readHidden(question);
    if (first.isEmpty())
        return {};
    const QString second = readHidden(QStringLiteral("请再输入一次："));
    if (first != second) {
        std::cerr << "两次输入的密码不一致。\n";
        return {};
    }
    return first;
}
