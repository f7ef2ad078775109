/*
 * Keeps the message both as the what() text and as a QString.
 */
#include "PostingRefused.h"

PostingRefused::PostingRefused(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}
