/*
 * Chooses how an internal error reaches the user from the calling thread: the box directly, the
 * installed hook, or a box posted on the worker's behalf.
 */
#include "InternalReport.h"

#include "core/DialogBox.h"
#include "platform/CoopThread.h"

namespace cards {

void ReportInternalError(const QString& text)
{
    platform::CoopThread* worker = platform::CoopThread::current();
    if (!worker) {
        Fncts::MsgErrInterne(text);
        return;
    }
    if (WorkerReportHook) {
        WorkerReportHook(text);
        return;
    }
    // The text is captured by value, so the posted call keeps its own copy.
    platform::CoopThread::postAndPause([worker, text] {
        Fncts::MsgErrInterne(text);
        worker->resume();
    });
}

} // namespace cards
