#pragma once
// Small helpers shared by the engine and the program.
#include <QByteArray>
#include <QString>

// Combines the percentage of the current pass into the job's 0..100.
int TotalProgress(int percent, int passIndex, int passCount);

// Round to nearest, exact halves to the even neighbour.
long long RoundHalfEven(double value);

// A new unique text usable in file names (hex digits and dashes).
QString CreateNewGUID();

// Creates a folder with all missing parents; false when it cannot.
bool ForceDirectories(const QString& dir);
// Creates a folder with all missing parents. Empty when the folder is there
// now; otherwise which folder could not be made and the system's reason, as
// a sentence for the user (a file in a folder's place, a folder without the
// right to write in it).
QString MakeFoldersFault(const QString& dir);

// The folder part of a path, with its trailing separator.
QString ExtractFilePath(const QString& fileName);
// The folder with a trailing separator added when missing; an empty folder
// stays empty.
QString AddDirChar(const QString& folder);
// True when both paths name one existing file, however they reach it
// (links, "..", other spellings): same device and inode. b is looked at
// first: pass there the path that may well not exist.
bool SameFile(const QString& a, const QString& b);

// Writes all of bytes to fd with the system's calls (a buffered file reports
// a full disk at its flush without the reason); 0, or the errno that stopped it.
int WriteAllBytes(int fd, const QByteArray& bytes);
// Writes bytes as the whole content of path. A failure raises "Cannot write
// "shownName": " and the system's reason (a full disk says so).
void WriteFileBytes(const QString& path, const QByteArray& bytes, const QString& shownName);
