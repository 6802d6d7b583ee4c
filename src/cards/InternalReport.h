#pragma once
// Internal-error reports from code that runs on the UI thread or on one of the
// cooperative workers. On the UI thread the plain box is shown at once; a worker
// hands the text to the UI thread and stays paused until the box is closed.
#include <QString>
#include <functional>

namespace cards {

// How a worker hands a report to the UI thread. The main window installs its
// request dispatcher here; the hook must show the text and leave the calling
// worker paused until it has been shown. When unset, the worker posts the box
// itself and is resumed once it has been closed.
inline std::function<void(const QString&)> WorkerReportHook;

void ReportInternalError(const QString& text);

} // namespace cards
