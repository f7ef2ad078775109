#pragma once

#include <QString>
#include <functional>

// What a card page's toolbar and menu hand to the window around the page.
struct CardPageHooks
{
    std::function<void()> openSettings;
    std::function<void(const QString &documentName)> openPrintSettings;
    std::function<void()> print;
    std::function<void()> closeWindow;
    // The card list, picking a card for the card box; unset, * says the list is not there.
    std::function<void()> openCardList;
    // The finder of this page's documents; unset, 查 询 says it is not there.
    std::function<void()> openFinder;
};
