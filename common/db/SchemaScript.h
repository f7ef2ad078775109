#pragma once

#include "SqlDialect.h"

#include <QString>
#include <QStringList>

// Turns a schema source into the statements one engine runs.
// Comments start with "--"; "-- @sqlite" and "-- @postgres" open a block for one engine and
// "-- @all" closes it; a statement ends with ";" at the end of a line; column types are tokens
// such as %t or %m that the dialect replaces.
namespace SchemaScript {

QStringList statements(const QString &source, const SqlDialect &dialect);

} // namespace SchemaScript
