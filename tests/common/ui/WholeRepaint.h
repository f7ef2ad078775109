#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

// Whether the widget's window as it stands on screen (the offscreen platform's backing store) is
// what a whole repaint of the widget shows: a view that repaints only what changed must leave the
// same pixels as one that repaints everything.
inline bool screenShowsWholeRepaint(QWidget &widget)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(widget.winId()).toImage();
    const QImage whole = widget.grab().toImage();
    return screen.convertToFormat(QImage::Format_RGB32) == whole.convertToFormat(QImage::Format_RGB32);
}
