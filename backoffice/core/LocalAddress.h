#pragma once

#include <QString>

// This workstation's address as the operation log records it: the first IPv4 address of an
// interface that is up and not the loopback; empty when there is none.
QString localIPv4Address();
