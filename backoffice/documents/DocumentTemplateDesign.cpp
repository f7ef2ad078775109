/*
 * Opens the report designer on a page's standard template once the operator's report-design right
 * is confirmed, filled with the shown document's data or with sample data.
 */
#include "DocumentTemplateDesign.h"

#include "DocumentEntry.h"
#include "backoffice/core/Session.h"
#include "common/db/ModuleRights.h"
#include "common/print/TFM_ReportDesign.h"
#include "common/ui/Prompt.h"

namespace DocumentPrint {

bool openDesigner(DocumentEntry &entry, PrintContext &context, QWidget *parent)
{
    if (!ModuleRights::allows(context.session.CurModRights, ModuleRights::ReportDesign)) {
        Prompt::instance().inform(ModuleRights::RefusedMessage);
        return false;
    }
    // reportData applies no audit refusal, so an unaudited document can serve as the sample.
    ReportData sample = entry.hasDocument() ? reportData(entry, context) : ReportData::sample();
    TFM_ReportDesign designer(templatePath(entry.kind().page, context.programDir), std::move(sample), parent);
    if (!designer.isLoaded())
        return false;
    // exec runs the designer modally; true is returned only after it closes.
    designer.exec();
    return true;
}

} // namespace DocumentPrint
