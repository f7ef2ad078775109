/*
 * Tells the clerk why, then throws AbortPost to abandon the current post.
 */
#include "CardRefusal.h"

#include "common/db/DataSet.h"
#include "common/ui/Prompt.h"

void refuseCardPost(const QString &message)
{
    Prompt::instance().inform(message);
    throw AbortPost();
}
