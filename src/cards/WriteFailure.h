#pragma once
// Why a text file of the database folder could not be written, told to the
// user in French: a save that failed is only useful to the user when it says
// what to mend (the database folder gone, a subfolder replaced by a link or a
// file, the file's name taken by a folder or a link, or the write refused).
#include <QString>

namespace cards {

// The cause of a failed write of Subfolder/FileName in the database folder
// DossBdD (an empty Subfolder: a file of the folder itself, a card's), as the
// entries stand now. Meant to be asked right after the failure; Error, when
// known, is the system's error number of the failed write.
QString WriteFailureCause(const QString& DossBdD, const QString& Subfolder, const QString& FileName, int Error = 0);

// The same for a file the user placed outside the database folder (an
// export): its folder gone or protected, its name taken, the disk full.
QString FileWriteFailureCause(const QString& Path, int Error = 0);

// Whether a failed write's system error says nothing of the file itself but
// of its folder: no room left, no right to write, or no folder any more. Every
// later file would fail alike, so a long run stops at the first such failure.
// A file's own refusal (kFileWriteProtected, kFileNotReplaceable, a link or a
// folder in its place) stops nothing: the run names the file and goes on. The
// one rule of every run over many files that decides to stop or go on.
bool FolderTakesNoMoreFiles(int Error);

} // namespace cards
