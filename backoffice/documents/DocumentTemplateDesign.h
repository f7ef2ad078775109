#pragma once

#include "DocumentPrint.h"

class QWidget;

namespace DocumentPrint {

// Ctrl+S on the document window: the page's standard template in the report designer, on the
// document shown (or sample data when none is), for operators who hold the right "报表设计".
// False when refused or the template is missing (told).
bool openDesigner(DocumentEntry &entry, PrintContext &context, QWidget *parent);

} // namespace DocumentPrint
